#include "platform/runtime/threads/timer.h"

#include "platform/runtime/clock.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/main_thread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <list>

namespace kestova {
namespace {

constexpr Timer::Duration kLongestDelay = 24h * 365;
constexpr Timer::Duration kLongestSleep = 1h;

struct Entry {
    const Timer* owner = nullptr;
    std::shared_ptr<const Work> work;
    /// Absent while paused.
    std::optional<Clock::TimePoint> due;
    std::optional<Timer::Duration> interval;
    std::optional<Timer::Duration> remained;
};

Timer::Duration timeUntil(Clock::TimePoint due) {
    return std::max(std::chrono::ceil<Timer::Duration>(due - Clock::now()), 0ms);
}

/// All running timers, served by one QTimer on the main thread.
class Schedule {
public:
    void add(Entry entry) {
        std::list<Entry> replaced;
        entries_.with([&](std::list<Entry>& entries) {
            moveOut(entries, entry.owner, replaced);
            entries.push_back(std::move(entry));
        });
        rearmSoon();
    }

    void remove(const Timer* owner) {
        std::list<Entry> removed; // What the work captured is destroyed outside the lock.
        entries_.with([&](std::list<Entry>& entries) { moveOut(entries, owner, removed); });
    }

    /// False when `owner` is not running.
    bool visit(const Timer* owner, const std::function<void(Entry&)>& visitor) {
        return entries_.with([&](std::list<Entry>& entries) {
            const auto entry = std::ranges::find(entries, owner, &Entry::owner);
            if (entry != entries.end()) {
                visitor(*entry);
            }
            return entry != entries.end();
        });
    }

    void rearmSoon() {
        runOnMainSoon([this] { rearm(); });
    }

private:
    static void moveOut(std::list<Entry>& from, const Timer* owner, std::list<Entry>& to) {
        const auto entry = std::ranges::find(from, owner, &Entry::owner);
        if (owner && entry != from.end()) {
            to.splice(to.end(), from, entry);
        }
    }

    static std::list<Entry>::iterator earliest(std::list<Entry>& entries) {
        const auto entry = std::ranges::min_element(entries, {}, [](const Entry& candidate) {
            return candidate.due.value_or(Clock::TimePoint::max());
        });
        return entry != entries.end() && entry->due ? entry : entries.end();
    }

    void rearm() {
        const auto due = entries_.with([](std::list<Entry>& entries) {
            const auto entry = earliest(entries);
            return entry == entries.end() ? std::nullopt : entry->due;
        });
        if (due) {
            alarm().start(std::min(timeUntil(*due), kLongestSleep));
        }
    }

    QTimer& alarm() {
        if (!alarm_) {
            alarm_ = new QTimer(QCoreApplication::instance());
            alarm_->setSingleShot(true);
            alarm_->setTimerType(Qt::PreciseTimer);
            QObject::connect(alarm_, &QTimer::timeout, [this] { fireEarliest(); });
        }
        return *alarm_;
    }

    void fireEarliest() {
        const auto work = entries_.with(takeDueWork);
        rearm();
        if (work) {
            runContained(*work);
        }
    }

    static std::shared_ptr<const Work> takeDueWork(std::list<Entry>& entries) {
        const auto entry = earliest(entries);
        const auto now = Clock::now();
        if (entry == entries.end() || *entry->due > now) {
            return nullptr;
        }
        auto work = entry->work;
        if (entry->interval) {
            // The beat is kept, but beats that were missed are not made up for.
            const auto next = *entry->due + *entry->interval;
            entry->due = next > now ? next : now + *entry->interval;
        } else {
            entries.erase(entry);
        }
        return work;
    }

    Guarded<std::list<Entry>> entries_;
    QPointer<QTimer> alarm_;
};

Schedule& schedule() {
    return immortal<Schedule>();
}

Entry makeEntry(const Timer* owner, Timer::Duration delay, Work work) {
    return {.owner = owner,
            .work = std::make_shared<const Work>(std::move(work)),
            .due = Clock::now() + std::clamp(delay, 0ms, kLongestDelay)};
}

} // namespace

Timer::~Timer() {
    stop();
}

void Timer::start(Duration delay, Work work) {
    schedule().add(makeEntry(this, delay, std::move(work)));
}

void Timer::startRepeating(Duration interval, Work work) {
    Entry entry = makeEntry(this, interval, std::move(work));
    entry.interval = std::clamp(interval, 1ms, kLongestDelay);
    schedule().add(std::move(entry));
}

void Timer::stop() {
    schedule().remove(this);
}

bool Timer::isActive() const {
    return schedule().visit(this, [](const Entry&) {});
}

void Timer::pause() {
    schedule().visit(this, [](Entry& entry) {
        if (const auto due = std::exchange(entry.due, std::nullopt)) {
            entry.remained = timeUntil(*due);
        }
    });
}

void Timer::resume() {
    // The remainder is spent, so that a resume without a pause of its own leaves the deadline.
    schedule().visit(this, [](Entry& entry) {
        if (const auto remainder = std::exchange(entry.remained, std::nullopt)) {
            entry.due = Clock::now() + *remainder;
        }
    });
    schedule().rearmSoon();
}

std::optional<Timer::Duration> Timer::remained() const {
    std::optional<Duration> remainder;
    schedule().visit(this, [&](const Entry& entry) { remainder = entry.remained; });
    return remainder;
}

void Timer::setRemained(Duration remainder) {
    schedule().visit(this, [&](Entry& entry) { entry.remained = remainder; });
}

void Timer::clockChanged() {
    schedule().rearmSoon();
}

void postToMainAfter(Timer::Duration delay, Work work) {
    schedule().add(makeEntry(nullptr, delay, std::move(work)));
}

Timer::Duration delayOfSeconds(double seconds) {
    const std::chrono::duration<double> delay(seconds);
    if (!(seconds > 0)) {
        return 0ms;
    }
    return delay < kLongestDelay ? std::chrono::round<Timer::Duration>(delay) : kLongestDelay;
}

} // namespace kestova
