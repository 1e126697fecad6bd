#pragma once

#include <QDateTime>

#include <chrono>
#include <memory>

namespace kestova {

/// The time as the system sees it. Timers follow it, so a test that replaces it skips long waits.
class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;

    /// Monotonic.
    static TimePoint now();
    static std::chrono::milliseconds since(TimePoint start);
    /// The monotonic time in seconds since the machine started.
    static double uptimeSeconds();
    /// The calendar time, in UTC.
    static QDateTime currentDateTime();

    /// Null brings the machine's own clock back.
    static void replace(std::shared_ptr<const Clock> clock);

protected:
    virtual TimePoint monotonicTime() const;
    virtual QDateTime calendarTime() const;
};

} // namespace kestova
