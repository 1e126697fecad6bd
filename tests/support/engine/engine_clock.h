#pragma once

#include "engine/support/clock.h"

#include <cstdint>

namespace kestova::test {

/// While one lives, the engines' time moves only when the test says so.
class ManualEngineClock {
public:
    ManualEngineClock() {
        setEngineClock([] { return now_; });
    }
    ManualEngineClock(const ManualEngineClock&) = delete;
    ManualEngineClock& operator=(const ManualEngineClock&) = delete;
    ~ManualEngineClock() { setEngineClock(nullptr); }

    void advance(std::int64_t milliseconds) { now_ += milliseconds; }

private:
    static inline std::int64_t now_ = 1'700'000'000'000;
};

} // namespace kestova::test
