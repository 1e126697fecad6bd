#pragma once

#include <chrono>
#include <memory>

namespace kestova::test {

/// While it lives, time passes as usual but can also be made to jump ahead.
class SkippingClock {
public:
    SkippingClock();
    ~SkippingClock();

    /// Returns after the timers that became due have fired.
    void skip(std::chrono::milliseconds duration);

private:
    class Source;
    std::shared_ptr<Source> source_;
};

} // namespace kestova::test
