// The full flow, with each fault at each of its steps. Whatever happens, the host gets one answer,
// the user always has a way out, nothing is left behind, and the next run succeeds.

#include "kestova/tessel_facade.h"
#include "platform/runtime/threads/queues.h"
#include "platform/storage/folders.h"
#include "support/sessions/flow_user.h"

#include <gmock/gmock.h>

namespace kestova::test {
namespace {

using gateway::FlowKind;

constexpr QLatin1StringView kPassed{"completed K9001"};
/// More requests than any run makes.
constexpr int kAlways = 1000;

struct FaultyRun : FlowUser {
    bool reachCamera(CameraPosition position) {
        return goOnUntil([&] { return isBeforeCamera(position); });
    }

    /// Goes on until the gateway has the next call, whose reply it holds back.
    bool reachCall() {
        // The hold is placed before the user goes on, so the call cannot slip past it. The gate is
        // kept because the test opens it only after the fault is in.
        heldCall = flow.gateway.holdNext(gateway::kNext);
        return goOnUntil([&] { return heldCall->isReached(); });
    }

    // Null for the steps that wait for no call.
    std::shared_ptr<gateway::Gate> heldCall;
};

struct Step {
    const char* name;
    // The lambdas in the table capture nothing, so they convert to plain function pointers and the
    // table can be constexpr.
    bool (*reach)(FaultyRun&);
};

// The upload steps reach the camera first and hold a call only then; a hold placed earlier could
// catch a call of an earlier step.
constexpr Step kSteps[] = {
    {"Start", [](FaultyRun&) { return true; }},
    {"Consent", [](FaultyRun& run) { return run.goOnToPage("consent"); }},
    {"Choice", [](FaultyRun& run) { return run.goOnToPage("choice"); }},
    {"DocumentCapture", [](FaultyRun& run) { return run.reachCamera(CameraPosition::Back); }},
    {"DocumentUpload",
     [](FaultyRun& run) { return run.reachCamera(CameraPosition::Back) && run.reachCall(); }},
    {"FaceCapture", [](FaultyRun& run) { return run.reachCamera(CameraPosition::Front); }},
    {"FaceUpload",
     [](FaultyRun& run) { return run.reachCamera(CameraPosition::Front) && run.reachCall(); }},
    {"Result", [](FaultyRun& run) { return run.goOnToPage("result"); }},
    {"Finalize", [](FaultyRun& run) { return run.goOnToPage("result") && run.reachCall(); }},
};

/// What a fault must make of the answer, beyond there being one.
enum class Effect { Any, Harmless, Interrupts };

struct Fault {
    const char* name;
    // With Any, the text of the answer is not compared with a fixed one; Harmless demands kPassed,
    // Interrupts demands an interrupted run.
    Effect effect;
    void (*inject)(FaultyRun&);
};

void pressBack(FaultyRun& run) {
    run.giveUp();
    // Not every step shows this button; without it, giveUp is all that happens.
    if (QAbstractButton* back = run.flow.screen.button("back")) {
        back->click();
    }
}

void leaveApplicationAndReturn(FaultyRun&) {
    setApplicationActive(false);
    // Drained while still inactive, so that what was posted to the main queue on leaving runs
    // before the return.
    drainMainQueue();
    setApplicationActive(true);
}

void takeGatewayDown(FaultyRun& run) {
    for (const char* path :
         {"/rpc", "/log", "/pages/consent.html", "/pages/choice.html", "/pages/result.html"}) {
        run.flow.gateway.injectFault(path, {.response = gateway::Response{503, "down"}}, kAlways);
    }
}

void answerWithGarbage(FaultyRun& run) {
    // The byte 0xFF occurs nowhere in valid UTF-8, and the rest is no JSON. The hex escape ends at
    // the brace, which is no hex digit.
    run.flow.gateway.injectFault(gateway::kNext, {.payload = "\xFF{garbage"}, kAlways);
}

constexpr Fault kFaults[] = {
    {"HostExit", Effect::Interrupts, [](FaultyRun&) { KSVTesselFacade::sharedInstance().exit(); }},
    {"BackButton", Effect::Any, pressBack},
    {"ApplicationInactive", Effect::Any, leaveApplicationAndReturn},
    {"CameraLost", Effect::Any, [](FaultyRun& run) { run.camera.setLost(true); }},
    {"CameraVanished", Effect::Any, [](FaultyRun& run) { run.camera.vanish(); }},
    {"GatewayDown", Effect::Any, takeGatewayDown},
    {"GarbageReply", Effect::Any, answerWithGarbage},
    // Not even root can make a folder there.
    {"StorageUnwritable", Effect::Harmless, [](FaultyRun&) { setStorageRoot("/proc/nowhere"); }},
};

class FullFlow : public testing::TestWithParam<std::tuple<Fault, Step>> {
protected:
    void mendEverything() {
        run.flow.gateway.clearFaults();
        run.camera.setLost(false);
        setStorageRoot(storageRoot);
    }

    void expectNothingLeft() {
        // The global queue must run dry before the main queue is drained, since its work may post
        // there.
        EXPECT_TRUE(waitUntil([] { return waitForGlobalQueue(0ms); }));
        drainMainQueue();
        EXPECT_TRUE(run.flow.isIdle());
        EXPECT_FALSE(run.camera.isRunning());
        EXPECT_FALSE(run.camera.isTorchOn());
        EXPECT_FALSE(isIdleTimerDisabled());
        EXPECT_EQ(screenBrightness(), Display::kDefaultBrightness);
        // Checked after the first run and again after the second, so the count is one for each run
        // and not a sum.
        EXPECT_EQ(run.flow.answerCount(), 1);
    }

    // The parent of the library folder: /tmp/x/Library would give /tmp/x. It is noted when the
    // fixture is built, before a fault can move the root.
    const QString storageRoot = QFileInfo(libraryFolder()).path();
    FaultyRun run;
};

TEST_P(FullFlow, AnswersOnceAndRunsAgain) {
    const auto& [fault, step] = GetParam();
    run.start(FlowKind::Full);
    ASSERT_TRUE(step.reach(run));
    fault.inject(run);
    // The fault is already in when the held reply is let go, so the flow gets that reply in its
    // faulty state.
    if (run.heldCall) {
        run.heldCall->open();
    }

    const QString answer = run.goOnToTheEnd();
    ASSERT_EQ(run.flow.answerCount(), 1) << answer;
    if (fault.effect == Effect::Harmless) {
        EXPECT_EQ(answer, kPassed);
    } else if (fault.effect == Effect::Interrupts) {
        // The space stays although nothing follows it, where a completed run has its identifier.
        EXPECT_EQ(answer, "interrupted ");
    }
    // A fault marked Any may still let the run pass. Then exactly two uploads may await a verdict,
    // however many were sent.
    if (answer == kPassed) {
        const auto isJudged = [](const gateway::Upload& upload) { return upload.awaitsVerdict; };
        EXPECT_EQ(std::ranges::count_if(run.flow.gateway.identity.uploads(), isJudged), 2);
    }
    expectNothingLeft();

    mendEverything();
    run.start(FlowKind::Full);
    EXPECT_EQ(run.goOnToTheEnd(), kPassed);
    expectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(Faults, FullFlow,
                         testing::Combine(testing::ValuesIn(kFaults), testing::ValuesIn(kSteps)),
                         [](const auto& instance) {
                             // Eight faults at nine steps make 72 tests, with names such as
                             // HostExitAtConsent.
                             return std::get<Fault>(instance.param).name + std::string("At") +
                                    std::get<Step>(instance.param).name;
                         });

} // namespace
} // namespace kestova::test
