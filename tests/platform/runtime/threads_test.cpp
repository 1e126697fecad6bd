/*
 * Checks the order and the thread of queued work, and what happens when a callback reaches back
 * into the object that is running it: a queue synced from its own work, an observer dropped during
 * a post, a dictionary changed by a dying value. Latches force the overlaps that sleeping would
 * only make likely. Several tests collect results in locals captured by reference, so that work
 * has to finish before they go out of scope.
 */
#include "kestova/class_registry.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/shared_dictionary.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/runtime/threads/queues.h"
#include "support/wait.h"

#include <gmock/gmock.h>

#include <latch>
#include <numeric>
#include <stdexcept>
#include <thread>

namespace kestova {
namespace {

using testing::ElementsAre;

TEST(SerialQueue, KeepsOrderAcrossAsyncSyncAndExceptions) {
    const SerialQueue queue("test");
    std::vector<int> order;
    for (int step = 0; step < 300; ++step) {
        // The step is copied because asynchronous work may run after the loop has moved on. The
        // inner sync is called from the queue's own work and must run in place, or the queue would
        // wait for itself.
        const Work work = [&, step] {
            EXPECT_TRUE(queue.isCurrent());
            queue.sync([&] { order.push_back(step); });
        };
        // The last step, 299, leaves a remainder of 2 and is synchronous, so all earlier work is
        // done when the order is read.
        step % 3 == 2 ? queue.sync(work) : queue.async(work);
        if (step == 100) {
            queue.async([] { throw std::runtime_error("thrown on purpose"); });
        }
    }

    std::vector<int> expected(300);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueue, RunsSyncWorkOnTheCallingThreadAlsoBehindOtherWork) {
    const SerialQueue queue("test");
    // Repeated, so that some of the calls surely come while the queue is busy.
    for (int round = 0; round < 20; ++round) {
        std::latch blockerRuns(1);
        std::latch callerWaits(1);
        std::vector<std::string> steps;
        // Holds the queue until the caller is about to sync. Since the caller first waits for this
        // work to run, "before" has to come first.
        queue.async([&] {
            blockerRuns.count_down();
            callerWaits.wait();
            steps.push_back("before");
        });
        std::thread caller([&] {
            blockerRuns.wait();
            const std::thread::id self = std::this_thread::get_id();
            callerWaits.count_down();
            queue.sync([&] {
                const bool isHere = std::this_thread::get_id() == self && queue.isCurrent();
                steps.push_back(isHere ? "here" : "elsewhere");
            });
        });
        caller.join();
        queue.sync([&] { steps.push_back("after"); });
        EXPECT_THAT(steps, ElementsAre("before", "here", "after")) << round;
    }
}

TEST(GlobalQueue, GrowsWhileItsWorkBlocks) {
    constexpr int kBlockers = 40;
    // No blocker returns until all 40 run at once, so a smaller fixed pool would never finish. The
    // work shares ownership of the latch because blocked threads may outlive a failed test.
    const auto allRunning = std::make_shared<std::latch>(kBlockers);
    for (int blocker = 0; blocker < kBlockers; ++blocker) {
        postToGlobal([allRunning] { allRunning->arrive_and_wait(); });
    }
    EXPECT_TRUE(waitForGlobalQueue(test::kPatience));
}

TEST(MainThread, AHopReturnsAfterItsWorkAndBehindEarlierWork) {
    const test::Recorder<QString> steps;
    postToGlobal([steps] {
        postToMain([steps] { steps("posted"); });
        runOnMain([steps] { steps(isMainThread() ? "hopped" : "stayed"); });
        steps("returned");
    });
    ASSERT_TRUE(steps.waitFor(3));
    EXPECT_THAT(steps.values(), ElementsAre("posted", "hopped", "returned"));
}

TEST(Notifications, AnObserverDroppedDuringAPostIsNotCalled) {
    std::vector<int> seen;
    // Declared ahead of the first observer, whose callback resets it, but assigned after it, so
    // that it is registered second.
    Observation second;
    const Observation first = observeNotification("ping", [&](const QVariantMap& info) {
        seen.push_back(info["n"].toInt());
        second.reset();
    });
    second = observeNotification("ping", [&](const QVariantMap&) { seen.push_back(-1); });

    postNotification("ping", {{"n", 1}});
    postNotification("pong", {{"n", 2}});
    EXPECT_THAT(seen, ElementsAre(1));
}

TEST(SharedDictionary, AValueMayUseTheDictionaryWhileItIsDestroyed) {
    SharedDictionary dictionary;
    // Replacing the value runs this deleter inside set(), which then enters set() again. The old
    // value must therefore be released without holding a lock that the inner call needs.
    dictionary.set("value", std::shared_ptr<int>(new int, [&](const int* value) {
                       dictionary.set("destroyed", true);
                       delete value;
                   }));
    EXPECT_FALSE(dictionary.get<QString>("value"));

    dictionary.set("value", 1);
    EXPECT_EQ(dictionary.get<bool>("destroyed"), true);
}

TEST(ClassRegistry, CreatesOnlyClassesOfTheFamilyAskedFor) {
    using Errors = ClassFamily<std::exception, const char*>;
    Errors::add<std::runtime_error>("Error");

    EXPECT_STREQ(Errors::create("Error", "reason")->what(), "reason");
    EXPECT_EQ(Errors::create("Other", "reason"), nullptr);
    // The same name in another family finds nothing.
    EXPECT_EQ(ClassFamily<QString>::create("Error"), nullptr);
}

} // namespace
} // namespace kestova
