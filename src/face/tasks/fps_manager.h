#pragma once

#include "platform/runtime/clock.h"

#include <optional>

namespace kestova {

/// Measures how long the engine takes to its first frame, and how many it judges in the second
/// that begins with that one.
class NVXLynraFpsManager {
public:
    /// For each frame.
    void trigger();
    bool isComplete() const;

    int fpsCount() const { return fps_; }
    /// In milliseconds since this meter was made; 0 before the first frame.
    int algoLoadTime() const;

private:
    Clock::TimePoint startTime_ = Clock::now();
    std::optional<Clock::TimePoint> lynraFPSTime_;
    int fps_ = 0;
};

} // namespace kestova
