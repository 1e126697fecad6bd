#pragma once

#include "platform/devices/cameras.h"

#include <QTemporaryDir>

#include <memory>

namespace kestova::test {

/// A PipeWire socket in a folder of this test's own that takes every connection and never answers
/// one, as a PipeWire does that has hung. While it lives, the SDK looks for the machine's own
/// cameras there.
class SilentPipeWire {
public:
    SilentPipeWire();
    /// Closes the socket, if `close` has not.
    ~SilentPipeWire();
    SilentPipeWire(const SilentPipeWire&) = delete;
    SilentPipeWire& operator=(const SilentPipeWire&) = delete;

    bool isListening() const { return socket_ >= 0; }

    /// Closes the socket and removes it: every client that waited is refused.
    void close();

private:
    QTemporaryDir folder_;
    std::shared_ptr<CameraSystem> previous_;
    int socket_ = -1;
};

} // namespace kestova::test
