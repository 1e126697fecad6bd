/*
 * Runs a reactor over two scripted tasks and checks what the tasks were called with and which
 * responses came out. `Pipeline` wires the tasks, a factor and a response recorder to one reactor;
 * tests then drive it by finishing tasks, sending commands, posting notifications or skipping the
 * clock. Work moves between the main thread and the global queue, so a test either waits for a
 * number of responses or calls `settle` before it claims that something did not happen. The tasks
 * log their calls as text, such as "invoke", "reset" or "event 100", and the order of that log is
 * what most tests compare.
 */
#include "authengine/reactor.h"

#include "authengine/keys.h"
#include "platform/runtime/threads/queues.h"
#include "support/fakes/scripted_factor.h"
#include "support/fakes/skipping_clock.h"

#include <gmock/gmock.h>

namespace kestova {
namespace {

using test::ScriptedTask;
using testing::Contains;
using testing::ElementsAre;
using testing::Not;

// The index counts from zero in the list given to `setTaskList`, so with two tasks 0 and 1 are in
// range.
NVXBackwardCommand restartAt(int index) {
    return {NVXCommandType::Restart, {{kCommandRestartTaskIndexKey, index}}};
}

NVXBackwardCommand globalTimer(GlobalTimerOperation operation) {
    return {NVXCommandType::GlobalTimer, {{kGlobalTimerCommandKey, qToUnderlying(operation)}}};
}

// A base of the fixture, and also built on its own by tests that need a fresh run for each round
// of a loop.
struct Pipeline {
    void start() {
        reactor->setTaskList({first, second});
        reactor->setFactor(factor);
        reactor->runWithGlobalConfig(factor->globalConfig, responses);
    }

    // Work on the global queue may post back to the main queue, hence the second drain. A failed
    // assertion in here leaves only this function, not the test that called it.
    static void settle() {
        test::drainMainQueue();
        ASSERT_TRUE(test::waitUntil([] { return waitForGlobalQueue(0ms); }));
        test::drainMainQueue();
    }

    const std::shared_ptr<ScriptedTask> first = std::make_shared<ScriptedTask>();
    const std::shared_ptr<ScriptedTask> second = std::make_shared<ScriptedTask>();
    const std::shared_ptr<test::ScriptedFactor> factor = std::make_shared<test::ScriptedFactor>();
    const std::shared_ptr<NVXReactor> reactor = std::make_shared<NVXReactor>();
    const test::Recorder<NVXResponse> responses;
};

class Reactor : public testing::Test, protected Pipeline {};

TEST_F(Reactor, RunsTasksInOrderThroughAReportAndARestartAndMergesTheirResults) {
    // Ends at once on each invocation, so after the restart the run comes back to the second task
    // without help from the test.
    first->onInvoke = [](ScriptedTask& task) {
        task.finish({.successResult = {{"a", 1}, {"b", 1}}, .retCodeSub = "first"});
    };
    // Reports without finishing: the response goes out, and the run stays on this task until the
    // test restarts or ends it.
    second->onInvoke = [](ScriptedTask& task) {
        task.sendCommand({NVXCommandType::Upload, {{"blob", 7}}});
    };
    start();
    ASSERT_TRUE(responses.waitFor(1));
    EXPECT_EQ(responses.last().resultType, NVXResultType::Upload);
    EXPECT_EQ(responses.last().successResult, QVariantMap({{"blob", 7}}));
    EXPECT_EQ(second->pipeInfo(), factor->globalConfig);

    // Restarting at 0 runs both tasks again, and the second reports once more, which makes the
    // second response. The third comes from its `finish`.
    postToGlobal([this] { second->sendCommand(restartAt(0)); });
    ASSERT_TRUE(responses.waitFor(2));
    second->finish({.successResult = {{"b", 2}}, .retCodeSub = "second"});
    ASSERT_TRUE(responses.waitFor(3));

    EXPECT_EQ(responses.last().resultType, NVXResultType::Success);
    EXPECT_EQ(responses.last().failReason, std::nullopt);
    EXPECT_EQ(responses.last().retCodeSub, u"second"_s);
    // Results merge by key and the later task wins: `a` stays 1 from the first task, while `b`
    // goes from 1 to 2.
    EXPECT_EQ(responses.last().successResult, QVariantMap({{"a", 1}, {"b", 2}}));
    EXPECT_EQ(factor->restarts, 1);
    EXPECT_THAT(second->calls.values(), ElementsAre("invoke", "reset", "invoke", "reset"));
}

TEST_F(Reactor, AFailureWaitsForTheQuitAnswerAndIsGivenOnce) {
    CompletionCallback answer;
    // Keeps the completion instead of calling it, which holds the failure back until the test
    // answers.
    first->onEvent = [&](auto&, auto&, const CompletionCallback& completion) {
        answer = completion;
    };
    start();
    first->finish({.resultCode = NVXResultType::Timeout, .retCodeSub = "K1005"});
    // A second end while the first one waits must not replace the timeout, whose type and code are
    // checked below.
    first->finish();
    settle();
    // Index 1 is in range, yet a restart is ignored while the failure waits: the second task's log
    // ends up without an "invoke".
    first->sendCommand(restartAt(1));
    settle();
    EXPECT_EQ(responses.count(), 0);

    answer(true, {});
    // A repeated answer must not give a second response, and neither must the out-of-range restart
    // after it, which would be a failure of its own during a run.
    answer(true, {});
    first->sendCommand(restartAt(9));
    settle();
    ASSERT_EQ(responses.count(), 1);
    EXPECT_EQ(responses.last().resultType, NVXResultType::Timeout);
    EXPECT_EQ(responses.last().retCodeSub, u"K1005"_s);
    EXPECT_THAT(second->calls.values(), ElementsAre("reset"));
}

TEST_F(Reactor, AnEndOvertakenByARestartSkipsNoTask) {
    start();
    first->sendCommand(restartAt(0));
    // This end was sent after the restart, but belongs to the invocation that the restart
    // replaces. Were it counted for the new one, the second task would be invoked.
    first->finish();
    settle();
    EXPECT_THAT(first->calls.values(), ElementsAre("invoke", "reset", "invoke"));
    EXPECT_EQ(second->calls.count(), 0);
}

TEST_F(Reactor, RefusesAnEmptyListAndARestartOutOfRange) {
    reactor->runWithGlobalConfig({}, responses);
    EXPECT_EQ(responses.last().failReason, u"bio task empty"_s);

    // The nearest indexes outside the list on either side: -1 lies before 0, and 2 is the size of
    // the list, one past the last index.
    for (const int index : {-1, 2}) {
        Pipeline run;
        run.start();
        run.first->sendCommand(restartAt(index));
        ASSERT_TRUE(run.responses.waitFor());
        EXPECT_EQ(run.responses.last().resultType, NVXResultType::EngineFailure);
        EXPECT_EQ(run.responses.last().failReason, u"bio retry task exceed"_s);
    }
}

TEST_F(Reactor, AQuitResetsFirstGivesNoResponseAndLaterCommandsStillArrive) {
    start();
    first->finish();
    int answers = 0;
    // The quit ends the run, yet the later commands, even one with the unnamed type 7, still reach
    // the first task as events and have their completions called.
    for (const auto type : {NVXCommandType::Quit, NVXCommandType::Parameters, NVXCommandType{7}}) {
        reactor->exec({type}, [&](bool, const QVariantMap&) { ++answers; });
    }
    settle();
    EXPECT_EQ(answers, 3);
    EXPECT_EQ(responses.count(), 0);
    // The reset stands before event 100, so a task hears of the quit when it has already been
    // reset.
    EXPECT_THAT(first->calls.values(),
                ElementsAre("invoke", "reset", "event 100", "event 102", "event 0"));
    EXPECT_THAT(second->calls.values(), ElementsAre("reset"));
}

TEST_F(Reactor, RacingEndsRestartsAndAQuitGiveAtMostOneResponse) {
    for (int round = 0; round < 100; ++round) {
        Pipeline run;
        // Would end the run in success if the second task were reached. It must not be, since the
        // first one only ever ends with `UserExit`.
        run.second->onInvoke = [](ScriptedTask& task) { task.finish(); };
        run.start();
        for (int repeat = 0; repeat < 2; ++repeat) {
            postToGlobal([&] { run.first->finish({.resultCode = NVXResultType::UserExit}); });
            postToGlobal([&] { run.first->sendCommand(restartAt(0)); });
        }
        // Half of the rounds add a quit, which gives no response, so the check below allows none
        // as well as one.
        if (round % 2 == 0) {
            postToGlobal([&] { run.reactor->exec({NVXCommandType::Quit}); });
        }
        // The posted calls hold references to `run`, so they must be done before it goes out of
        // scope at the end of the round.
        settle();
        ASSERT_LE(run.responses.count(), 1);
        ASSERT_THAT(run.second->calls.values(), Not(Contains("invoke")));
    }
}

TEST_F(Reactor, TimeOutsSurviveNestedPausesAndIgnoreAnUnpairedActivation) {
    test::SkippingClock clock;
    // Both limits are in seconds: 3600 is one hour for the whole run, and 7200 is two hours for
    // the task.
    factor->globalConfig->set(kGlobalTimeoutKey, u"3600"_s);
    first->config = {{kTaskTimeoutKey, 7200}};
    start();
    first->sendCommand(globalTimer(GlobalTimerOperation::Start));
    clock.skip(40min);
    // Starting a running timer does not set it back: its hour still counts from the first start,
    // 40 minutes ago.
    first->sendCommand(globalTimer(GlobalTimerOperation::Start));

    // No pause came before this activation, so it gives no event and must not offset the pause
    // that follows.
    postNotification(kApplicationDidBecomeActive);
    postNotification(kApplicationWillResignActive);
    postNotification(kAlertAppearNotification);
    // Two pauses are open here, so these ten hours count towards neither limit. Time runs again
    // when both have been closed.
    clock.skip(10h);
    postNotification(kAlertDisappearNotification);
    postNotification(kApplicationDidBecomeActive);
    clock.skip(10min);
    EXPECT_THAT(first->calls.values(),
                ElementsAre("invoke", "event 200", "event 204", "event 205", "event 201"));

    // 40 + 10 + 10 minutes have now counted, which is the 3600 seconds of the global limit. The
    // further hour makes 120 minutes, the task's 7200 seconds.
    clock.skip(10min);
    EXPECT_EQ(first->calls.last(), "event 202");
    clock.skip(1h);
    EXPECT_EQ(first->calls.last(), "event 203");
}

TEST_F(Reactor, AParallelTaskHearsEventsAndItsFailureEndsTheRun) {
    const auto parallel = std::make_shared<ScriptedTask>("side");
    start();
    // A `QVariant` remembers the exact type put in, so the task is stored as a pointer to the
    // interface and not to `ScriptedTask`.
    first->sendCommand({NVXCommandType::AddParallel,
                        {{kAddParallelTaskInstanceKey,
                          QVariant::fromValue<std::shared_ptr<IBioAuthTask>>(parallel)}}});
    postNotification(kAlertAppearNotification);
    ASSERT_TRUE(parallel->calls.waitFor(2));
    EXPECT_EQ(parallel->taskName(), "__parallel__side");

    parallel->finish({.resultCode = NVXResultType::SystemError, .retCodeSub = "K1000"});
    ASSERT_TRUE(responses.waitFor());
    EXPECT_EQ(responses.last().resultType, NVXResultType::SystemError);
    // The parallel task's result type is passed on, but its "K1000" is not, unlike the code of a
    // listed task that fails.
    EXPECT_EQ(responses.last().retCodeSub, std::nullopt);
    EXPECT_THAT(first->calls.values(), Contains("event 100"));
    EXPECT_THAT(parallel->calls.values(), ElementsAre("invoke", "event 204", "reset"));
}

} // namespace
} // namespace kestova
