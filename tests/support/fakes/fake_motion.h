#pragma once

#include "platform/devices/motion.h"

#include <memory>

namespace kestova::test {

/// While it lives, it is the machine's motion sensors.
class FakeMotion {
public:
    FakeMotion();
    ~FakeMotion();

    /// Goes to everyone who listens now, and to everyone who starts later.
    void send(const MotionSample& sample);
    bool isRunning() const;

private:
    class Source;

    std::shared_ptr<Source> source_;
    std::shared_ptr<MotionSource> previous_;
};

} // namespace kestova::test
