#include "core/capture/toast_view.h"
#include "identity/identity_fixture.h"
#include "platform/runtime/threads/queues.h"

namespace kestova::identity_test {
namespace {

TEST_F(Identity, RefusedStartsLeaveTheRunningSessionAlone) {
    const auto gate = session.gateway.holdNext(gateway::kFastValidate);
    session.startAsOffered();

    const test::Recorder<QIDResponse> refusals;
    manager.verifyWith({}, {}, refusals);
    EXPECT_EQ(refusals.last().retMessageSub, u"业务参数错误(K1010)"_s);
    manager.verifyWith(u"second"_s, {}, refusals);
    EXPECT_EQ(refusals.last().reason, u"QidisBusy"_s);

    gate->open();
    EXPECT_EQ(finish().code, Success);
}

TEST_F(Identity, ACompletionCanStartTheNextSession) {
    const test::Recorder<QIDResponse> second;
    postToGlobal([this, second] {
        manager.verifyWith(u"first"_s, {}, [this, second](const auto&) {
            manager.verifyWith(u"second"_s, {}, second);
        });
    });
    ASSERT_TRUE(second.waitFor());
    EXPECT_EQ(second.last().code, Success);
}

TEST_F(Identity, AKeptScreenStaysUntilTheHostQuits) {
    session.gateway.identity.queueVerdict(Verdict::fail());
    session.startAsOffered({{kKeepUploadPageKey, false}});
    EXPECT_EQ(session.waitForResponse().value().reason, u"QIDValidationFail"_s);
    settle();
    EXPECT_THAT(task->calls.values(), ElementsAre(u"invoke"_s));
    EXPECT_TRUE(manager.isBusy());

    ASSERT_TRUE(session.quit());
    EXPECT_EQ(task->calls.last(), u"event 100"_s);
    EXPECT_FALSE(manager.isBusy());
    EXPECT_EQ(session.responseCount(), 1U);
}

TEST_F(Identity, AQuitWhileTheServerThinksLeavesNothingBehind) {
    for (const char* operation : {gateway::kFastInit, gateway::kFastValidate}) {
        SCOPED_TRACE(operation);
        const bool isInit = operation == gateway::kFastInit;
        const auto gate = session.gateway.holdNext(operation);
        session.startAsOffered();
        ASSERT_TRUE(test::waitUntil([&] { return gate->isReached(); }));
        EXPECT_EQ(KSVToastView::isShowing(), isInit);

        const test::Recorder<QVariantMap> answers;
        manager.quit([answers](bool, const QVariantMap& result) { answers(result); });
        ASSERT_TRUE(answers.waitFor());
        EXPECT_EQ(answers.last().contains(u"closed"_s), !isInit);
        EXPECT_FALSE(KSVToastView::isShowing());

        // The late reply must not reach the session that runs by then.
        const std::size_t runsBefore = runs.size();
        gate->open();
        EXPECT_EQ(run().code, Success);
        EXPECT_EQ(runs.size(), runsBefore + 1);
        EXPECT_EQ(answers.count(), 1U);
    }
}

TEST_F(Identity, EveryQuitIsAnsweredOnceWhileTheScreenIsClosing) {
    holdsQuit = true;
    session.startAsOffered();
    ASSERT_TRUE(test::waitUntil([&] { return !heldQuits.empty(); }));

    int answers = 0;
    manager.quit([&](bool, const QVariantMap&) { ++answers; });
    manager.quit([&](bool, const QVariantMap&) { ++answers; });
    for (const CompletionCallback& completion : std::exchange(heldQuits, {})) {
        completion(true, {});
    }
    settle();
    EXPECT_EQ(answers, 2);
    EXPECT_FALSE(session.hasResponse());
    EXPECT_FALSE(manager.isBusy());
}

TEST_F(Identity, AQuitFromAnotherThreadIsAnsweredWheneverItComes) {
    for (qsizetype records = 0; records <= 12; ++records) {
        SCOPED_TRACE(records);
        const qsizetype moment = session.records.seeds().size() + records;
        session.startAsOffered();
        ASSERT_TRUE(test::waitUntil([&] { return session.records.seeds().size() >= moment; }));

        const test::Recorder<bool> answers;
        postToGlobal(
            [this, answers] { manager.quit([answers](bool, const auto&) { answers(true); }); });
        ASSERT_TRUE(answers.waitFor());
        settle();
        EXPECT_EQ(answers.count(), 1U);
        EXPECT_LE(session.responseCount(), 1U);
        EXPECT_FALSE(manager.isBusy());
        EXPECT_FALSE(KSVToastView::isShowing());
    }
}

} // namespace
} // namespace kestova::identity_test
