/*
 * Answers the static time queries through one shared Clock that can be replaced, and whose virtual
 * methods read the steady clock and the UTC calendar.
 */
#include "platform/runtime/clock.h"

#include "platform/runtime/lifetime.h"

namespace kestova {
namespace {

struct InstalledClock : Guarded<std::shared_ptr<const Clock>> {
    InstalledClock() : Guarded(std::make_shared<Clock>()) {}
};

} // namespace

Clock::TimePoint Clock::now() {
    return immortal<InstalledClock>().get()->monotonicTime();
}

std::chrono::milliseconds Clock::since(TimePoint start) {
    // Rounds towards zero: 1.9 ms counts as 1.
    return std::chrono::duration_cast<std::chrono::milliseconds>(now() - start);
}

double Clock::uptimeSeconds() {
    return std::chrono::duration<double>(now().time_since_epoch()).count();
}

QDateTime Clock::currentDateTime() {
    return immortal<InstalledClock>().get()->calendarTime();
}

void Clock::replace(std::shared_ptr<const Clock> clock) {
    // Null becomes a new plain Clock, because now() and currentDateTime() dereference the
    // installed one without a check.
    immortal<InstalledClock>().set(clock ? std::move(clock) : std::make_shared<Clock>());
}

Clock::TimePoint Clock::monotonicTime() const {
    return std::chrono::steady_clock::now();
}

QDateTime Clock::calendarTime() const {
    return QDateTime::currentDateTimeUtc();
}

} // namespace kestova
