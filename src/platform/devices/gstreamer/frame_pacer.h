#pragma once

#include <chrono>
#include <optional>

namespace kestova::gst {

/// Passes at most the camera's rate of frames, by the time at which each arrives: a faster camera
/// has every frame that comes too early dropped. A source's own timestamps are not trusted, since
/// some run at another pace than the clock. Not thread-safe; one streaming thread asks it.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    /// Whether the frame that arrived at `now` goes on.
    bool admit(Clock::time_point now);

private:
    std::optional<Clock::time_point> due_;
};

} // namespace kestova::gst
