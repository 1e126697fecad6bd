/*
 * Adds an offset to the real clock, so a test can let time pass without waiting; monotonic and
 * calendar time move by the same amount and stay in step.
 */
#include "support/fakes/skipping_clock.h"

#include "platform/runtime/clock.h"
#include "platform/runtime/threads/timer.h"
#include "support/wait.h"

#include <atomic>

namespace kestova::test {

class SkippingClock::Source : public Clock {
public:
    void skip(std::chrono::milliseconds duration) { skipped_ = skipped_.load() + duration; }

protected:
    TimePoint monotonicTime() const override { return Clock::monotonicTime() + skipped_.load(); }

    QDateTime calendarTime() const override {
        return Clock::calendarTime().addMSecs(skipped_.load().count());
    }

private:
    std::atomic<std::chrono::milliseconds> skipped_{0ms};
};

SkippingClock::SkippingClock() : source_(std::make_shared<Source>()) {
    Clock::replace(source_);
}

SkippingClock::~SkippingClock() {
    // The offset goes with the source, so time jumps back; the timers are told once the clock has
    // been replaced.
    Clock::replace(nullptr);
    Timer::clockChanged();
}

void SkippingClock::skip(std::chrono::milliseconds duration) {
    source_->skip(duration);

    // Timers fire in the order in which they are due, so this one comes last.
    const Recorder<bool> caughtUp;
    postToMainAfter(0ms, [caughtUp] { caughtUp(true); });
    if (!caughtUp.waitFor()) {
        qFatal("The timers do not catch up");
    }
}

} // namespace kestova::test
