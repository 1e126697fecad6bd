/*
 * Checks a timer's pausing, resuming and repeating against a clock that the tests move by hand, so
 * that hours pass at once. Starting only arms the timer; the fixture's callback runs when the
 * clock is skipped far enough.
 */
#include "platform/runtime/threads/timer.h"

#include "platform/runtime/threads/main_thread.h"
#include "platform/runtime/threads/queues.h"
#include "support/fakes/skipping_clock.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace kestova {
namespace {

class TimerTest : public testing::Test {
protected:
    test::SkippingClock clock;
    int fired = 0;
    Timer timer;
    // A call on the wrong thread adds 100, so the expected small counts also prove the thread.
    const Work count = [this] { fired += isMainThread() ? 1 : 100; };
};

TEST_F(TimerTest, KeepsItsRemainingTimeThroughTwoPauses) {
    timer.start(10h, count);
    clock.skip(4h);
    timer.pause();
    clock.skip(20h);
    // The second pause must not measure again: 10h less 4h leaves 6h, used up by the skips of 5h
    // and 1h.
    timer.pause();
    timer.resume();

    clock.skip(5h);
    EXPECT_EQ(fired, 0);
    clock.skip(1h);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.isActive());
}

TEST_F(TimerTest, FiresOnResumeWhenItWasPausedOverdue) {
    timer.start(0ms, count);
    timer.pause();
    clock.skip(1h);
    EXPECT_EQ(fired, 0);

    timer.resume();
    clock.skip(0ms);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, IsNotHurriedByAResumeWithoutAPause) {
    timer.start(1h, count);
    timer.resume();
    clock.skip(30min);
    EXPECT_EQ(fired, 0);
}

TEST_F(TimerTest, KeepsItsDeadlineWhenResumedAgainWithoutAPause) {
    timer.start(10h, count);
    clock.skip(1h);
    timer.pause();
    timer.resume();
    EXPECT_FALSE(timer.remained());

    clock.skip(8h);
    timer.resume();
    // 1h, 8h and 1h make up the original 10h.
    clock.skip(1h);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, RepeatsOnTheMainThreadUntilStoppedFromAnother) {
    postToGlobal([this] { timer.startRepeating(1h, count); });
    ASSERT_TRUE(waitForGlobalQueue(test::kPatience));
    clock.skip(1h);
    // Five periods pass in one skip, yet bring only one more call.
    clock.skip(5h);
    EXPECT_EQ(fired, 2);

    postToGlobal([this] { timer.stop(); });
    ASSERT_TRUE(waitForGlobalQueue(test::kPatience));
    clock.skip(5h);
    EXPECT_EQ(fired, 2);
}

} // namespace
} // namespace kestova
