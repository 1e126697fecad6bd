#include "face/monitor_records.h"
#include "face/views/camera_window.h"
#include "face/views/upload_toast_view.h"
#include "support/fakes/skipping_clock.h"
#include "support/opened_blob.h"
#include "support/sessions/face_session.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace kestova::test {
namespace {

using gateway::Protocol;
using gateway::Verdict;
using testing::ElementsAre;

constexpr int kPassed = 500;
const char* const kValidate = gateway::kFastValidate;

struct FaceCapture : testing::Test, FaceSession {
    bool isProcessing() const { return screen.find<NVXKestovaUploadToastView>() != nullptr; }

    void answer(const QString& alert, const QString& button) {
        ASSERT_EQ(waitForAlert(), alert);
        EXPECT_FALSE(camera.isRunning());
        screen.screenshot(u"face alert "_s + alert);
        ASSERT_TRUE(screen.press(button));
    }

    /// The host's application goes to the background and back, and the task has asked about it.
    [[nodiscard]] bool interrupt() {
        const auto asked = [&] {
            return std::ranges::count_if(
                records.named(face_record::kAlertAppear),
                [](auto& record) { return record.details[u"reason"_s] == u"systemInterrupt"_s; });
        };
        const auto before = asked();
        setApplicationActive(false);
        setApplicationActive(true);
        return waitUntil([&] { return asked() > before; });
    }
};

TEST_F(FaceCapture, PassesTheSampleClipWithTheGatewaysOwnSettings) {
    if (!kEngineFollowsClip) {
        GTEST_SKIP() << "the engine is too slow for a live clip in this build";
    }
    useSampleClip();
    start(Protocol::face(Protocol::kBlinkUi));
    ASSERT_TRUE(screen.waitForText(u"Blink"_s));
    screen.screenshot(u"face blink"_s);
    EXPECT_DOUBLE_EQ(screenBrightness(), 200.0 / 255);

    EXPECT_EQ(waitForResponse().value().code, QIDResponseCode::Success);
    expectEnd(kPassed, {});
    const auto uploads = gateway.identity.uploads();
    ASSERT_EQ(uploads.size(), 1U);
    const gateway::Blob& blob = uploads[0].blob.value();
    EXPECT_EQ(blob.invtpType, "normal");
    EXPECT_EQ(blob.ruxToken, Protocol().token);
    ASSERT_EQ(blob.elements.size(), 1U);
    EXPECT_EQ(pictureIn(blob.elements[0]).size(), QSize(480, 640));
    const gateway::Rect face = blob.elements[0].faceInfos.at(0).rect;
    EXPECT_TRUE(face.left < 240 && 240 < face.right && face.top < 320 && 320 < face.bottom);
}

TEST_F(FaceCapture, RecordsItsStepsInOrderAndEncryptsForTheEnvironment) {
    showFace();
    startPlain(R"({"env": 2})");
    expectEnd(kPassed, {});
    EXPECT_EQ(gateway.identity.uploads().at(0).blob.value().key, gateway::KeyName::Test);

    const QStringList steps =
        u"ktech_enter entrySDK enterDetectionStart ktech_enter enterDetectionEnd initAlgoResult "
        u"configAlgo enterDetectionStart imageCaptureStart imageCaptureEnd imageUploadStart "
        u"imageUploadEnd callbackVerifySystem ktech_exit exitSDK"_s.split(u' ');
    QStringList seeds = records.seeds();
    seeds.removeIf([&](const QString& seed) { return !steps.contains(seed); });
    EXPECT_EQ(seeds, steps);
}

TEST_F(FaceCapture, TheOverlayKeepsTheUserFromLeavingUntilTheVerdict) {
    useSampleClip();
    const auto verdict = gateway.holdNext(kValidate);
    startPlain();
    ASSERT_TRUE(records.waitFor(face_record::kImageUploadStart));
    EXPECT_TRUE(screen.texts().contains(u"Verifying…"_s));
    screen.screenshot(u"face processing"_s);
    EXPECT_FALSE(camera.isRunning());
    EXPECT_FALSE(screen.button(u"back"_s));

    // Neither the keyboard nor another application gets through.
    static_cast<QAbstractButton*>(screen.find(u"back"_s))->click();
    setApplicationActive(false);
    setApplicationActive(true);
    EXPECT_FALSE(screen.alert());

    verdict->open();
    expectEnd(kPassed, {});
}

TEST_F(FaceCapture, TheServerCanAskForRetriesUpToTheLimit) {
    gateway.identity.queueVerdict(Verdict::nextPage());
    gateway.identity.setDefaultVerdict(Verdict::retry());
    startPlain();
    for (const std::size_t attempt : {2U, 3U}) {
        showFace();
        ASSERT_TRUE(screen.waitForAlert());
        showNoFace();
        answer(u"We could not verify you"_s, u"Try again"_s);
        ASSERT_TRUE(waitForCapture(attempt));
        EXPECT_FALSE(isProcessing());
        EXPECT_FALSE(screen.find<FaceCameraWindow>()->showsGuideImage());
    }
    showFace();
    answer(u"Too many attempts"_s, u"Got it"_s);
    expectEnd(202, u"K1008"_s);

    std::vector<std::string> attempts;
    for (const gateway::Upload& upload : gateway.identity.uploads()) {
        attempts.push_back(upload.blob.value().extInfoStr);
    }
    EXPECT_THAT(attempts, ElementsAre(R"({"retry":0})", R"({"retry":1})", R"({"retry":2})"));
}

TEST_F(FaceCapture, ARejectionCarriesTheServersCodes) {
    gateway.identity.queueVerdict({2006, 3000, {}, "Z1146", "no match"});
    showFace();
    startPlain();
    expectEnd(208, u"Z1146"_s);
    EXPECT_EQ(waitForResponse().value().reason, u"no match"_s);
}

TEST_F(FaceCapture, ANetworkFailureOffersToSendTheSameUploadAgain) {
    gateway.injectFault(kValidate, {.retCode = "5000"}, 2);
    showFace();
    startPlain();
    answer(u"Network error"_s, u"Try again"_s);
    answer(u"Network error"_s, u"Quit"_s);
    expectEnd(207, u"K1008"_s);

    const auto calls = gateway.calls(kValidate);
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_TRUE(calls[0].payload == calls[1].payload);
    EXPECT_EQ(records.named(face_record::kAlertChoose).at(0).details[u"choose"_s],
              u"Try%20again"_s);
}

TEST_F(FaceCapture, ASuspectedSpoofIsUploadedOnTheSideAndGetsNoRetry) {
    useModel(tinyNets(0.9F));
    showFace();
    startPlain(R"({"algorithm": {"liveness_combination": ["PrismLiveness"]}})");
    answer(u"Too many attempts"_s, u"Got it"_s);
    expectEnd(202, u"K1006"_s);
    EXPECT_EQ(waitForUploads().at(0).blob.value().invtpType, "ASYNC_UPLOAD");
}

TEST_F(FaceCapture, MonitorPicturesAndTheNanoUploadFollowTheVerdict) {
    SkippingClock clock;
    startPlain(R"({"coll": {"uploadMonitorPic": 1, "monitorMaxFrameCount": 2},
                   "upload": {"collection": ["Pano", "Nano"]}})");
    ASSERT_TRUE(screen.waitForText(u"Put your face in the circle"_s));
    for (int tick = 0; tick < 4; ++tick) {
        clock.skip(1s);
    }
    showFace();
    expectEnd(kPassed, {});

    const auto uploads = waitForUploads(3);
    EXPECT_EQ(uploads.at(0).blob.value().invtpType, "normal");
    // The two on the side race each other, and the Nano one has no content.
    const auto& monitor = uploads.at(1).blob ? uploads[1].blob : uploads.at(2).blob;
    EXPECT_EQ(monitor.value().invtpType, "monitor");
    EXPECT_EQ(monitor.value().elements.size(), 2U);
}

TEST_F(FaceCapture, ARefusedPermissionEndsWithEitherButton) {
    camera.setAuthorization(CameraAuthorization::NotDetermined, false);
    for (const auto& [button, settingsOpened] : {std::pair{u"Quit"_s, 0}, {u"Settings"_s, 1}}) {
        startPlain();
        answer(u"Camera access is needed"_s, button);
        expectEnd(100, u"K1002"_s);
        EXPECT_EQ(camera.state().settingsOpened, settingsOpened);
    }
    EXPECT_EQ(camera.state().starts, 0);
}

TEST_F(FaceCapture, GoesOnOnceTheUserGrantsThePermission) {
    camera.setAuthorization(CameraAuthorization::NotDetermined, true);
    showFace();
    startPlain(R"({"coll": {"authorization": true}})");
    expectEnd(kPassed, {});
}

TEST_F(FaceCapture, ATimeOutOffersRetriesAndThenOnlyTheExit) {
    SkippingClock clock;
    startPlain(R"({"coll": {"time": 500, "retry": 1}})");
    ASSERT_TRUE(waitForCapture());
    clock.skip(500s);
    answer(u"Time is up"_s, u"Try again"_s);
    ASSERT_TRUE(waitForCapture(2));
    clock.skip(500s);
    answer(u"Too many attempts"_s, u"Got it"_s);
    expectEnd(202, u"K1006"_s);

    startPlain(R"({"coll": {"time": 0}})");
    answer(u"Time is up"_s, u"Quit"_s);
    expectEnd(203, u"K1005"_s);
}

TEST_F(FaceCapture, AnInterruptionGivesTheBrightnessBackUntilTheRetry) {
    const auto isLit = [] { return screenBrightness() == 200.0 / 255; };
    startPlain();
    for (const QString& button : {u"Try again"_s, u"Quit"_s}) {
        ASSERT_TRUE(waitUntil(isLit));
        setApplicationActive(false);
        setApplicationActive(true);
        EXPECT_EQ(screenBrightness(), kBrightness);
        answer(u"Verification interrupted"_s, button);
    }
    expectEnd(202, u"K1009"_s);
}

TEST_F(FaceCapture, BackAsksFirstAndStayingCostsARetry) {
    startPlain();
    for (const std::size_t attempt : {1U, 2U}) {
        ASSERT_TRUE(waitForCapture(attempt));
        ASSERT_TRUE(screen.press(u"back"_s));
        answer(u"Quit the verification?"_s, u"Stay"_s);
    }
    ASSERT_TRUE(waitForCapture(3));
    ASSERT_TRUE(screen.press(u"back"_s));
    answer(u"Too many attempts"_s, u"Got it"_s);
    expectEnd(202, u"K1006"_s);
}

TEST_F(FaceCapture, AnInterruptionBehindTheQuitQuestionIsAskedInItsTurn) {
    // Whatever the user answers to the question, the interruption is asked next, and its answer
    // ends the session. The logs keep both answers.
    std::size_t sessions = 0;
    for (const QString& firstAnswer : {u"Quit"_s, u"Stay"_s}) {
        SCOPED_TRACE(firstAnswer.toStdString());
        startPlain();
        ASSERT_TRUE(waitForCapture(++sessions));
        ASSERT_TRUE(screen.press(u"back"_s));
        ASSERT_EQ(waitForAlert(), u"Quit the verification?"_s);
        ASSERT_TRUE(interrupt());
        ASSERT_TRUE(screen.press(firstAnswer));
        answer(u"Verification interrupted"_s, u"Quit"_s);
        expectEnd(202, u"K1009"_s);

        const auto choices = records.named(face_record::kAlertChoose);
        ASSERT_EQ(choices.size(), 2 * sessions);
        const auto& first = choices[choices.size() - 2].details;
        const auto& second = choices.back().details;
        EXPECT_EQ(first[u"reason"_s], u"clickXback"_s);
        EXPECT_EQ(first[u"choose"_s], firstAnswer);
        EXPECT_EQ(second[u"reason"_s], u"systemInterrupt"_s);
        EXPECT_EQ(second[u"choose"_s], u"Quit"_s);
    }
}

TEST_F(FaceCapture, AQuestionThatTheHostTakesAwayCountsAsLeaving) {
    startPlain();
    ASSERT_TRUE(waitForCapture());
    ASSERT_TRUE(screen.press(u"back"_s));
    ASSERT_EQ(waitForAlert(), u"Quit the verification?"_s);
    screen.host()->presentedViewController()->dismissAlert();
    expectEnd(202, u"K1008"_s);
}

TEST_F(FaceCapture, WithoutTheDialogTwoBackPressesLeaveOnce) {
    useTheme(R"({"bool": {"show_exit_dialog": false}})");
    startPlain();
    ASSERT_TRUE(waitForCapture());
    QAbstractButton* back = screen.button(u"back"_s);
    ASSERT_TRUE(back);
    back->click();
    back->click();
    expectEnd(202, u"K1008"_s);
    EXPECT_EQ(waitForResponse().value().reason, u"用户主动退出"_s);
    EXPECT_EQ(records.named(face_record::kAlertChoose).size(), 1U);
}

TEST_F(FaceCapture, AMissingCameraIsReportedAtOnce) {
    camera.setPresent(false);
    startPlain();
    answer(u"No usable camera was found on this device."_s, u"Got it"_s);
    expectEnd(103, u"K1008"_s);
}

TEST_F(FaceCapture, ACameraLostAtTheStartOrDuringTheCaptureIsReported) {
    // At the start, the camera is lost before the capture listens to it.
    for (const bool atStart : {true, false}) {
        SCOPED_TRACE(atStart ? "at the start" : "during the capture");
        if (atStart) {
            camera.vanish();
        }
        startPlain();
        if (!atStart) {
            ASSERT_TRUE(waitForCapture());
            camera.vanish();
        }
        answer(u"No usable camera was found on this device."_s, u"Got it"_s);
        expectEnd(103, u"K1008"_s);
        camera.setLost(false);
    }
}

TEST_F(FaceCapture, ADamagedModelIsASystemError) {
    useModelFile("no model");
    startPlain();
    ASSERT_EQ(waitForAlert(), u"Something went wrong"_s);
    screen.screenshot(u"face system error"_s);
    ASSERT_TRUE(screen.press(u"Got it"_s));
    expectEnd(205, u"K1008"_s);
    EXPECT_EQ(records.waitFor(face_record::kInitAlgoResult)->details[u"eventCode"_s], u"-4"_s);
}

TEST_F(FaceCapture, AVariantWithoutTasksShowsNothing) {
    for (const int ui : {993, 995, 996}) {
        start(Protocol::face(ui));
        expectEnd(206, u"K1000"_s);
    }
    EXPECT_EQ(camera.state().starts, 0);
}

TEST_F(FaceCapture, AHostCanQuitAtEveryStage) {
    const auto quitWhen = [&](const char* stage, const std::function<bool()>& isReached) {
        SCOPED_TRACE(stage);
        startActions(R"([{"index": 0, "name": "Glimra", "config": {"color_seq": [9]}}])");
        ASSERT_TRUE(waitUntil(isReached));
        ASSERT_TRUE(quit());
        expectNothingLeft();
    };
    const auto hasAlert = [&] { return screen.alert().has_value(); };
    const auto isFlashing = [&] { return !records.named(face_record::kGlimraDetectStart).empty(); };

    camera.setAuthorization(CameraAuthorization::Denied);
    quitWhen("asking for the camera", hasAlert);
    camera.setAuthorization(CameraAuthorization::Authorized);
    quitWhen("presenting", [&] { return screen.isPresenting(); });
    showFace();
    quitWhen("flashing", isFlashing);
    EXPECT_EQ(camera.state().whiteBalanceMode, WhiteBalanceMode::ContinuousAuto);
    quitWhen("finishing", [&] { return isProcessing(); });
    gateway.identity.setDefaultVerdict(Verdict::retry());
    quitWhen("asking for a retry", hasAlert);
}

} // namespace
} // namespace kestova::test
