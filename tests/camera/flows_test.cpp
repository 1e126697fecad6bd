/*
 * Runs face and document flows from start to answer, with a virtual webcam playing sample
 * pictures. The fixture shortens the face capture, `show` or `cardSides` chooses what the webcam
 * plays, and `FlowRun` gives access to the gateway, the screen and the final answer. Two tests
 * expect a verdict; the other two take the camera away, during a capture or before a retry, and
 * follow the notice to the end of the flow. The webcam is started before the flow in each of them.
 */
#include "camera/camera_fixture.h"
#include "platform/storage/bundle.h"
#include "support/sessions/document_session.h"
#include "support/sessions/flow_run.h"

namespace kestova::test {
namespace {

using gateway::FlowKind;

constexpr QSize kWebcam{1280, 720};
constexpr QLatin1StringView kLinkedUp{"completed K9003"};

/// Whole flows against the development gateway, with a webcam that shows the samples.
class RealCameraFlow : public RealCamera {
protected:
    RealCameraFlow() {
        // The shortest capture that the gateway's face protocol allows.
        auto captures = flow.flows.captures();
        captures.face = gateway::Protocol::face(
            gateway::Protocol::kBlinkUi,
            R"({"algorithm": {"stack_time": "0", "liveness_combination": ["PrismLiveness"]}})");
        // `captures` is a copy, so the change counts only once it is handed back, and that has to
        // happen before a test starts its flow.
        flow.flows.setCaptures(captures);
    }

    // Takes names of bundled files. The `card:` entries of `cardSides` are not such names, so
    // tests that use them call `cameras->start` directly.
    [[nodiscard]] bool show(const QStringList& samples) {
        QStringList paths;
        for (const QString& sample : samples) {
            paths << MainBundle::resourcePath(sample);
        }
        return cameras->start(u"webcam"_s, kWebcam, 30, paths);
    }

    /// The sample card's sides, held up to the webcam as `scripts/virtual-camera` shows them.
    static QStringList cardSides() {
        return {u"card:"_s + sampleCardPath(1), u"card:"_s + sampleCardPath(2)};
    }

    // Destroyed before the base class's `cameras`, so the webcam outlasts the flow that uses it.
    FlowRun flow;
};

TEST_F(RealCameraFlow, FaceReachesAVerdict) {
    ASSERT_TRUE(show({u"samples/face.mp4"_s}));
    flow.start(FlowKind::Face);
    EXPECT_EQ(flow.waitForAnswer(), kLinkedUp) << qPrintable(flow.screen.texts().join(u"|"_s));
}

TEST_F(RealCameraFlow, DocumentReachesAVerdict) {
    ASSERT_TRUE(cameras->start(u"webcam"_s, kWebcam, 30, cardSides()));
    flow.start(FlowKind::Document);
    // The card may be turned only once the flow asks for it; turned sooner, the front could be
    // gone before it was captured.
    ASSERT_TRUE(waitUntil([&] { return flow.screen.texts().contains(u"Turn your card over"_s); }));
    cameras->turn(u"webcam"_s);
    EXPECT_EQ(flow.waitForAnswer(), kLinkedUp) << qPrintable(flow.screen.texts().join(u"|"_s));
}

TEST_F(RealCameraFlow, EndsAFaceCaptureWhoseCameraVanishesWithItsNotice) {
    // A card, so that the capture goes on until the camera has gone.
    ASSERT_TRUE(show({u"samples/card_front.jpg"_s}));
    flow.start(FlowKind::Face);
    ASSERT_TRUE(flow.screen.waitForText(u"Put your face in the circle"_s));

    ASSERT_TRUE(cameras->stop(u"webcam"_s));
    const auto notice = flow.screen.waitForAlert();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->message, u"No usable camera was found on this device."_s);
    ASSERT_TRUE(flow.screen.press(u"Got it"_s));
    // Checks that the flow ends, and leaves open with which answer.
    EXPECT_NE(flow.waitForAnswer(), u"no answer"_s);
}

TEST_F(RealCameraFlow, EndsADocumentCaptureWhoseCameraIsUnpluggedBeforeARetryWithItsNotice) {
    ASSERT_TRUE(cameras->start(u"webcam"_s, kWebcam, 30, cardSides()));
    // Queued before the start, so that it is there when the first picture is judged.
    flow.gateway.identity.queueVerdict(gateway::Verdict::retry());
    flow.start(FlowKind::Document);
    // Waits for a given title and not for just any alert, as the "Picture not accepted" alert may
    // still be up when the next one is due.
    const auto titled = [&](const QString& title) {
        return waitUntil([&] {
            const auto alert = flow.screen.alert();
            return alert && alert->title == title;
        });
    };
    ASSERT_TRUE(titled(u"Picture not accepted"_s));

    // Unplugged while the alert is open, so it is the retry that finds no camera.
    ASSERT_TRUE(cameras->stop(u"webcam"_s));
    ASSERT_TRUE(flow.screen.press(u"Try again"_s));
    ASSERT_TRUE(titled(u"Something went wrong"_s)) << qPrintable(flow.screen.texts().join(u"|"_s));
    ASSERT_TRUE(flow.screen.press(u"Got it"_s));
    const QString answer = flow.waitForAnswer();
    EXPECT_TRUE(answer.endsWith(u" K2001"_s)) << qPrintable(answer);
}

} // namespace
} // namespace kestova::test
