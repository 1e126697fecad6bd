#pragma once

#include "platform/runtime/threads/work.h"

#include <chrono>
#include <optional>

namespace kestova {

/// Runs work on the main thread after a delay, once or repeatedly, by the time of `Clock`.
///
/// Every operation is safe on any thread. Stopping or destroying a timer on the main thread
/// guarantees that its work does not run afterwards; from another thread a run may be under way, so
/// the work of such a timer captures its owner weakly.
class Timer {
public:
    using Duration = std::chrono::milliseconds;

    Timer() = default;
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    /// Both replace whatever the timer was waiting for.
    void start(Duration delay, Work work);
    void startRepeating(Duration interval, Work work);
    void stop();

    /// True from the start until it is stopped or, if it does not repeat, fires. Also when paused.
    bool isActive() const;

    /// Holds the timer and notes the time it had left. A second pause changes nothing.
    void pause();
    /// Runs the timer for the noted time, which it uses up; without one it is left as it is.
    void resume();
    /// The time that the next resume grants; absent when no pause or `setRemained` awaits one.
    std::optional<Duration> remained() const;
    void setRemained(Duration remainder);

    /// Reads the clock again, after it was replaced or has jumped.
    static void clockChanged();
};

/// A timer without a handle. The work must check for itself that it is still wanted.
void postToMainAfter(Timer::Duration delay, Work work);

/// A number of seconds from a configuration as a delay: never negative, and safe to add to a time.
Timer::Duration delayOfSeconds(double seconds);

} // namespace kestova
