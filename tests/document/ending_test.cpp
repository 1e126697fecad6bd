#include "core/capture/toast_view.h"
#include "document/views/widgets/buttons.h"
#include "engine_service/service_utility.h"
#include "kestova/identity_keys.h"
#include "kestova/resources.h"
#include "platform/storage/bundle.h"
#include "support/sessions/document_session.h"
#include "support/temporary_resources.h"
#include "support/temporary_theme.h"

#include <gmock/gmock.h>

#include <chrono>
#include <future>
#include <thread>

namespace kestova::test {
namespace {

using gateway::CaptureMode;
using gateway::Verdict;
using testing::ElementsAre;

Verdict rejectionFor(const std::string& detectCode) {
    Verdict verdict = Verdict::retry();
    verdict.extParams["clientExtInfo"] = R"({"detectCode": ")" + detectCode + "\"}";
    return verdict;
}

class DocumentEnding : public testing::Test {
protected:
    /// Has the next page answered with `verdict`, and gives the title of the alert that follows.
    QString alertAfter(const Verdict& verdict) {
        session.gateway.identity.queueVerdict(verdict);
        EXPECT_TRUE(session.capturePage(sampleCard(1)));
        return session.screen.waitForAlert().value_or(ShownAlert()).title;
    }

    DocumentSession session;
};

TEST_F(DocumentEnding, EachPageHasItsOwnRetriesAndThenTheLimitEndsIt) {
    session.startCard(CaptureMode::Photograph);
    EXPECT_EQ(alertAfter(rejectionFor("EXPOSURE")), u"Too bright or too dark"_s);
    ASSERT_TRUE(session.screen.press(u"Try again"_s));
    ASSERT_TRUE(session.capturePage(sampleCard(1)));
    ASSERT_TRUE(session.screen.waitForText(u"Back of your ID card"_s));

    EXPECT_EQ(alertAfter(rejectionFor("BLUR")), u"Picture is blurred"_s);
    session.screen.screenshot(u"document-rejected"_s);
    ASSERT_TRUE(session.screen.press(u"Try again"_s));
    EXPECT_EQ(alertAfter(Verdict::retry()), u"Picture not accepted"_s);
    ASSERT_TRUE(session.screen.press(u"Try again"_s));
    EXPECT_EQ(alertAfter(rejectionFor("BLUR")), u"Document not verified"_s);
    ASSERT_TRUE(session.screen.press(u"Got it"_s));

    session.expectEnd(NVXResultType::RetryLimit, u"K2006"_s);
    EXPECT_EQ(session.records.waitFor(u"overThreshold"_s)->details[u"pageNumber"_s], 2);
}

TEST_F(DocumentEnding, TheUserMayLeaveAfterARejection) {
    session.startCard(CaptureMode::Tracking);
    EXPECT_EQ(alertAfter(rejectionFor("EXPIRED_DOCUMENT")), u"Document has expired"_s);
    ASSERT_TRUE(session.screen.press(u"alertButton0"_s));
    session.expectEnd(NVXResultType::UserExit, u"K2007"_s);
}

TEST_F(DocumentEnding, AServerFailureOrAPageThatDoesNotExistEndsIt) {
    for (const Verdict& verdict : {Verdict::fail(), Verdict::nextPage()}) {
        session.startPassport(CaptureMode::Photograph);
        EXPECT_EQ(alertAfter(verdict), u"Document not verified"_s);
        ASSERT_TRUE(session.screen.press(u"Got it"_s));
        session.expectEnd(NVXResultType::ServerRejection, u"K2006"_s);
    }
}

TEST_F(DocumentEnding, APassOnTheFirstPageEndsItWithTheServersWords) {
    Verdict verdict = Verdict::pass();
    verdict.retCodeSub = "S1";
    verdict.extParams["name"] = "SPECIMEN";
    session.gateway.identity.queueVerdict(verdict);
    session.startCard(CaptureMode::Photograph);
    ASSERT_TRUE(session.capturePage(sampleCard(1)));
    session.expectEnd(NVXResultType::Success, u"S1"_s);
    EXPECT_EQ(session.waitForResponse()->extInfo->value(u"name"_s), u"SPECIMEN"_s);
    EXPECT_EQ(session.records.waitFor(u"endKdoc"_s)->details[u"kdocResult"_s], 500);
    // The server's code is written as text, unlike the 999 of an upload without an answer.
    const QVariant serverResult =
        session.records.waitFor(u"uploadEnd"_s)->details[u"serverResult"_s];
    EXPECT_EQ(serverResult.metaType(), QMetaType::fromType<QString>());
    EXPECT_EQ(serverResult, u"1001"_s);
}

TEST_F(DocumentEnding, AFailedUploadIsSentAgainUnchangedUntilTheUserGivesUp) {
    session.gateway.injectFault(gateway::kFastValidate, {.retCode = "5000"}, 2);
    session.camera.show(sampleCard(1));
    session.startPassport(CaptureMode::Photograph);
    ASSERT_TRUE(session.submitPage());
    ASSERT_TRUE(session.screen.waitForAlert());
    EXPECT_TRUE(KSVToastView::isShowing());
    session.screen.screenshot(u"document-offline"_s);
    ASSERT_TRUE(session.screen.press(u"Try again"_s));
    ASSERT_TRUE(session.screen.press(u"alertButton0"_s));
    session.expectEnd(NVXResultType::UserExit, u"K2003"_s);

    const auto calls = session.gateway.calls(gateway::kFastValidate);
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_TRUE(calls[0].payload == calls[1].payload);
    const QVariant serverResult =
        session.records.waitFor(u"uploadEnd"_s)->details[u"serverResult"_s];
    EXPECT_NE(serverResult.metaType(), QMetaType::fromType<QString>());
    EXPECT_EQ(serverResult, 999);
}

TEST_F(DocumentEnding, ARefusedCameraEndsItBeforeAnyScreen) {
    struct Case {
        CameraAuthorization status;
        QString button;
        int settingsOpened;
        QString reason;
    };
    const Case cases[] = {
        {CameraAuthorization::Denied, u"Not now"_s, 0, u"authorizationStatusDenied"_s},
        {CameraAuthorization::Restricted, u"Settings"_s, 1, u"authorizationStatusRestricted"_s},
        {CameraAuthorization::NotDetermined, {}, 2, u"authorizationStatusUserDenied"_s},
    };
    for (const auto& [status, button, settingsOpened, reason] : cases) {
        session.camera.setAuthorization(status, false);
        session.startCard(CaptureMode::Tracking);
        ASSERT_TRUE(button.isEmpty() || session.screen.press(button));
        session.expectEnd(NVXResultType::CameraPermission, u"K2001"_s);
        EXPECT_EQ(session.camera.state().settingsOpened, settingsOpened);
        EXPECT_EQ(session.records.waitFor(u"authCheck"_s)->details[u"authCheckFailReason"_s],
                  reason);
    }
    EXPECT_EQ(session.camera.state().starts, 0);
}

/// Waits without serving the main thread, so that what the camera's loss queued there waits too.
[[nodiscard]] bool waitOffTheMainThread(const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

TEST_F(DocumentEnding, ACameraThatCannotStartEndsItAsOneThatCannotBeUsed) {
    enum class Camera { Missing, Vanished, UnpluggedBeforeARetry };
    for (const CaptureMode mode : {CaptureMode::Photograph, CaptureMode::ScanWithConfirm,
                                   CaptureMode::Tracking, CaptureMode::FramedTracking}) {
        for (const Camera camera :
             {Camera::Missing, Camera::Vanished, Camera::UnpluggedBeforeARetry}) {
            SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << ", camera "
                                            << static_cast<int>(camera));
            if (camera == Camera::Missing) {
                session.camera.setPresent(false);
            } else if (camera == Camera::Vanished) {
                session.camera.vanish();
            }
            session.startCard(mode);
            if (camera == Camera::UnpluggedBeforeARetry) {
                EXPECT_EQ(alertAfter(Verdict::retry()), u"Picture not accepted"_s);
                session.camera.vanish();
                ASSERT_TRUE(session.screen.press(u"Try again"_s));
            }
            EXPECT_EQ(session.screen.waitForAlert().value_or(ShownAlert()).title,
                      u"Something went wrong"_s);
            // Taken away by the host, the one notice ends the flow: no second one is left up.
            session.screen.host()->presentedViewController()->dismissAlert();
            session.expectEnd(NVXResultType::CameraPermission, u"K2001"_s);
            EXPECT_EQ(session.waitForResponse().value().reason, u"Failed to access the camera"_s);
            session.camera.setPresent(true);
            session.camera.setLost(false);
        }
    }
}

TEST_F(DocumentEnding, ALostCameraEndsItAsOneThatCannotBeUsed) {
    enum class When { WhileScanning, OnThePhotographScreen };
    const std::pair<When, CaptureMode> cases[] = {
        {When::WhileScanning, CaptureMode::FramedTracking},
        {When::OnThePhotographScreen, CaptureMode::Photograph},
    };
    for (const auto& [when, mode] : cases) {
        SCOPED_TRACE(static_cast<int>(when));
        session.startCard(mode);
        if (when == When::WhileScanning) {
            ASSERT_TRUE(session.records.waitFor(u"startScanTask"_s));
            session.camera.vanish();
        } else {
            // A picture taken and taken again: the task surely holds a frame.
            session.camera.show(sampleCard(1));
            ASSERT_TRUE(session.photograph());
            ASSERT_TRUE(session.screen.press(kDocRetakeButtonName));
            QAbstractButton* shutter = nullptr;
            ASSERT_TRUE(waitUntil(
                [&] { return (shutter = session.screen.button(kDocCaptureButtonName)); }));
            const int told = session.camera.state().lossesTold;
            session.camera.vanish();
            // The camera stops once the flow has heard of the loss; the notice is still to come.
            ASSERT_TRUE(waitOffTheMainThread([&] {
                return session.camera.state().lossesTold > told && !session.camera.isRunning();
            }));
            shutter->click();
        }
        EXPECT_EQ(session.screen.waitForAlert().value_or(ShownAlert()).title,
                  u"Something went wrong"_s);
        ASSERT_TRUE(session.screen.press(u"Got it"_s));
        session.expectEnd(NVXResultType::CameraPermission, u"K2001"_s);
        EXPECT_EQ(session.waitForResponse().value().reason, u"Failed to access the camera"_s);
        session.camera.setLost(false);
    }
    // The shutter took no picture from before the loss: only the one taken on purpose.
    const auto clicks = session.records.named(u"clickButton"_s);
    EXPECT_EQ(std::ranges::count_if(clicks,
                                    [](const auto& click) {
                                        return click.details[u"clickItem"_s] == u"take_photo"_s;
                                    }),
              1);
}

TEST_F(DocumentEnding, APictureUnderReviewOutlivesTheCamera) {
    for (const bool isSubmitted : {true, false}) {
        SCOPED_TRACE(isSubmitted);
        session.startCard(CaptureMode::Photograph);
        session.camera.show(sampleCard(1));
        ASSERT_TRUE(session.photograph());
        ASSERT_TRUE(session.loseCamera());
        EXPECT_FALSE(session.screen.alert());

        if (isSubmitted) {
            ASSERT_TRUE(session.screen.press(kDocSubmitButtonName));
            ASSERT_TRUE(waitUntil([&] { return session.pages().size() == 1; }));
        } else {
            ASSERT_TRUE(session.screen.press(kDocRetakeButtonName));
        }
        // The back of the card, or a second picture of the front, needs the camera.
        session.expectCameraLostEnd();
        session.camera.setLost(false);
    }
}

TEST_F(DocumentEnding, AQuestionThatTheHostTakesAwayCountsAsLeaving) {
    for (const auto& [mode, subCode] :
         {std::pair{CaptureMode::Photograph, u"K2002"_s}, {CaptureMode::Tracking, QString()}}) {
        session.startCard(mode);
        ASSERT_TRUE(session.pressBack());
        session.screen.host()->presentedViewController()->dismissAlert();
        session.expectEnd(NVXResultType::UserExit, subCode);
    }
}

TEST_F(DocumentEnding, AHostsQuitClosesThePermissionAlert) {
    session.camera.setAuthorization(CameraAuthorization::Denied);
    session.startCard(CaptureMode::Photograph);
    ASSERT_TRUE(session.screen.waitForAlert());
    ASSERT_TRUE(session.quit());
    session.expectNothingLeft();
}

TEST_F(DocumentEnding, ABrokenModelIsASystemErrorEvenWithoutAnyTexts) {
    const QString shipped = MainBundle::path();
    const QTemporaryDir bare;
    writeFile(bare.filePath(u"LynraService.bundle/lynra.face.dat"_s), "no model");
    setResourceFolder(bare.path());
    const TemporaryTheme theme({});

    session.startCard(CaptureMode::FramedTracking);
    EXPECT_THAT(session.screen.waitForAlert().value().buttons, ElementsAre(u"Close"_s));
    ASSERT_TRUE(session.screen.press(u"alertButton0"_s));
    session.expectEnd(NVXResultType::SystemError, u"K7077"_s);
    EXPECT_EQ(session.records.waitFor(u"initAlgoResult"_s)->details[u"eventCode"_s], u"-4"_s);
    setResourceFolder(shipped);
}

TEST_F(DocumentEnding, AnEngineThatFailsBehindTheQuitQuestionEndsTheSessionWithItsOwnCode) {
    const TemporaryResources brokenModel({{u"LynraService.bundle/lynra.face.dat"_s, "no model"}});
    // The engine's queue holds its start until the user has been asked whether to quit.
    std::promise<void> asked;
    LynraServiceUtility::sharedInstance().documentSerialQueue.async(
        [answer = asked.get_future().share()] { answer.wait(); });

    session.startCard(CaptureMode::FramedTracking);
    ASSERT_TRUE(session.pressBack());
    const ShownAlert quitQuestion = session.screen.waitForAlert().value();
    asked.set_value();
    ASSERT_TRUE(session.records.waitFor(u"initAlgoResult"_s));
    ASSERT_TRUE(session.screen.press(u"Quit"_s));

    const auto systemError = session.screen.waitForAlert();
    ASSERT_TRUE(systemError);
    EXPECT_NE(systemError->title, quitQuestion.title);
    ASSERT_TRUE(session.screen.press(u"alertButton0"_s));
    session.expectEnd(NVXResultType::SystemError, u"K7077"_s);
}

TEST_F(DocumentEnding, ABrokenThemeStillLeavesAWayOut) {
    const TemporaryTheme theme({{u"resources.json"_s, "{"}});
    for (const CaptureMode mode : {CaptureMode::Photograph, CaptureMode::FramedTracking}) {
        session.startCard(mode);
        ASSERT_TRUE(session.pressBack());
        ASSERT_TRUE(session.screen.press(u"alertButton0"_s));
        EXPECT_EQ(session.waitForResponse().value().code, QIDResponseCode::Interrupted);
        session.expectNothingLeft();
    }
}

TEST_F(DocumentEnding, APageWithoutSubTasksDoesNotUploadThePageBefore) {
    nlohmann::json config = documentConfig(gateway::Document::IdentityCard, CaptureMode::Tracking);
    config["modules"][1].erase("scanAlgorithm");
    session.startCard(CaptureMode::Tracking, nlohmann::json{{"modules", config["modules"]}}.dump());
    ASSERT_TRUE(session.capturePage(sampleCard(1)));
    ASSERT_TRUE(session.screen.press(u"Got it"_s));
    session.expectEnd(NVXResultType::SystemError, u"K7077"_s);
    EXPECT_EQ(session.pages().size(), 1U);
}

TEST_F(DocumentEnding, AnUnknownModeHasNoTasks) {
    for (const char* changes : {R"({"captureMode": 4})", R"({"captureMode": null})"}) {
        session.startCard(CaptureMode::Tracking, changes);
        session.expectEnd(NVXResultType::EngineFailure);
    }
}

TEST_F(DocumentEnding, NothingIsCapturedBehindAHostThatIsOnNoScreen) {
    const auto offScreen = std::make_shared<ViewController>();
    session.start(documentProtocol(gateway::Document::Passport, CaptureMode::Tracking),
                  {{kQIDCurrentViewControllerKey, QVariant::fromValue(offScreen)}});
    session.expectEnd(NVXResultType::SystemError, kSystemErrorSubCode);
}

TEST_F(DocumentEnding, AHostThatKeptItsScreenAwakeStillDoes) {
    setIdleTimerDisabled(true);
    session.startPassport(CaptureMode::Tracking);
    ASSERT_TRUE(session.capturePage(sampleCard(1)));
    ASSERT_TRUE(session.waitForResponse());
    EXPECT_TRUE(isIdleTimerDisabled());
}

} // namespace
} // namespace kestova::test
