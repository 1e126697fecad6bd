#include "face/monitor_records.h"
#include "face/tasks/multiaction/finish_action.h"
#include "face/views/ball_guide.h"
#include "face/views/camera_window.h"
#include "face/views/upload_toast_view.h"
#include "platform/devices/clip_reader.h"
#include "platform/runtime/codecs/json.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "support/fakes/skipping_clock.h"
#include "support/files.h"
#include "support/opened_blob.h"
#include "support/scenes.h"
#include "support/sessions/face_session.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>

#include <gmock/gmock.h>

#include <functional>
#include <utility>

namespace kestova::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr int kPassed = 500;
/// Five grey frames come before the colours, and five after them.
constexpr int kGreyFrames = 10;
constexpr char kFlash[] =
    R"([{"index": 0, "name": "Glimra", "config": {"color_seq": [9, 20, 25]}}])";
constexpr QPoint kBackdrop{20, 600};

/// What the gateway received beside the picture.
struct Recording {
    explicit Recording(const gateway::Upload& upload) {
        const auto& elements = upload.blob.value().elements;
        EXPECT_THAT(elements, SizeIs(3));
        EXPECT_FALSE(pictureIn(elements.at(0)).isNull());
        movie = writeFile(joinPath(cachesFolder(), u"received.mov"_s),
                          QByteArray::fromStdString(elements.at(1).content));
        metadata = parseJsonObject(QByteArray::fromStdString(elements.at(2).content)).value();
        sequence = metadata[u"sequence"_s].toStringList();
        errors = metadata[u"errorSequence"_s].toStringList();
    }

    /// Expects the movie and both of its lists to have `count` frames.
    void expectFrames(int count) const {
        int decoded = 0;
        for (const auto clip = ClipReader::open(movie); clip && !clip->nextFrame().isNull();) {
            ++decoded;
        }
        EXPECT_EQ(decoded, count);
        EXPECT_EQ(sequence.size(), count);
        EXPECT_EQ(metadata[u"frame-metadata"_s].toList().size(), count);
    }

    QString movie;
    QVariantMap metadata;
    QStringList sequence;
    QStringList errors;
};

/// Notes each new colour with which a widget is really painted.
class PaintedColors : public QObject {
public:
    explicit PaintedColors(QWidget* widget) { widget->installEventFilter(this); }

    QStringList names;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* widget = static_cast<QWidget*>(watched);
            const QString name = stored(widget);
            if (names.isEmpty() || names.last() != name) {
                names << name;
            }
        }
        return false;
    }

private:
    /// What the window's pixels hold from the paint before this one.
    static QString stored(QWidget* widget) {
        const auto* pixels = static_cast<const QImage*>(widget->backingStore()->paintDevice());
        return pixels->pixelColor(kBackdrop).name();
    }
};

/// Runs `work` once, as soon as a `View` is shown: before whatever shows it goes on.
template <class View>
class OnShow : public QObject {
public:
    explicit OnShow(std::function<void()> work) : work_(std::move(work)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~OnShow() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && dynamic_cast<View*>(watched) && work_) {
            std::exchange(work_, {})();
        }
        return false;
    }

private:
    std::function<void()> work_;
};

struct LivenessActions : testing::Test, FaceSession {
    Recording passedRecording() {
        expectEnd(kPassed, {});
        const auto uploads = gateway.identity.uploads();
        EXPECT_THAT(uploads, SizeIs(1));
        return Recording(uploads.at(0));
    }

    void expectCameraAutomatic() {
        EXPECT_TRUE(waitUntil(
            [&] { return camera.state().whiteBalanceMode == WhiteBalanceMode::ContinuousAuto; }));
        const FakeCamera::State state = camera.state();
        EXPECT_EQ(state.exposureMode, ExposureMode::ContinuousAuto);
        EXPECT_EQ(state.gains, FakeCamera::State().gains);
        EXPECT_EQ(state.bias, 0);
        EXPECT_FALSE(state.focusLocked);
    }
};

TEST_F(LivenessActions, TheSampleClipPassesTheGatewaysOwnOnAWebcamWithoutControls) {
    if (!kEngineFollowsClip) {
        GTEST_SKIP() << "the engine is too slow for a live clip in this build";
    }
    useSampleClip();
    camera.setAcceptsControls(false);
    start(gateway::Protocol::face(gateway::Protocol::kMultiActionUi));
    ASSERT_TRUE(screen.waitForText(u"Open your mouth"_s));
    screen.screenshot(u"face mouth"_s);
    ASSERT_TRUE(screen.waitForText(u"Slowly turn your head left"_s));
    EXPECT_TRUE(screen.find<NVXBallViewManager>());
    screen.screenshot(u"face head move"_s);

    const Recording recording = passedRecording();
    recording.expectFrames(kGreyFrames + 4);
    ASSERT_THAT(recording.errors, SizeIs(1));
    EXPECT_TRUE(recording.errors[0].startsWith(u"camera_param_"_s));
    EXPECT_EQ(records.waitFor(face_record::kLivenessDetectStart)->details[u"challengeItems"_s],
              u"Blink_MouthOpen_HeadMove_Glimra"_s);
    EXPECT_THAT(records.named(face_record::kChallengeEnd), SizeIs(2));
}

TEST_F(LivenessActions, EveryColourIsPaintedAndRecordedAndThenOneCameraChange) {
    startActions(kFlash);
    ASSERT_TRUE(waitForCapture());
    PaintedColors painted(screen.find<HXECircularView>());
    showFace();

    const Recording recording = passedRecording();
    painted.names.removeAll(u"#ffffff"_s);
    EXPECT_THAT(painted.names.mid(0, 5),
                ElementsAre("#808080", "#ff0000", "#00ff00", "#0000ff", "#808080"));

    recording.expectFrames(kGreyFrames + 3 + 1);
    EXPECT_THAT(recording.errors, IsEmpty());
    EXPECT_EQ(recording.sequence.first(), u"glimra_0"_s);
    EXPECT_TRUE(recording.sequence.last().startsWith(u"camera_param_"_s));
    const QVariantList frames = recording.metadata[u"frame-metadata"_s].toList();
    EXPECT_THAT(frames.first().toMap(), SizeIs(9));
    EXPECT_EQ(frames.first().toMap()[u"lux"_s], 4.5);
    EXPECT_NE(frames.last(), frames.first()) << "the last frame shows no changed parameter";
    expectCameraAutomatic();
}

TEST_F(LivenessActions, ALostFaceStartsTheFlashAndItsMovieAgain) {
    std::string colors = "9";
    for (int count = 1; count < 40; ++count) {
        colors += ",9";
    }
    showFace();
    startActions(R"([{"index": 0, "name": "Glimra", "config": {"color_seq": [)" + colors + "]}}]",
                 R"({"algorithm": {"data_collection": []}})");
    ASSERT_TRUE(waitUntil([&] { return screen.colorAt(kBackdrop) == Qt::red; }));
    EXPECT_EQ(camera.state().whiteBalanceMode, WhiteBalanceMode::Locked);
    screen.screenshot(u"face flash"_s);

    showNoFace();
    ASSERT_TRUE(waitUntil([&] { return screen.colorAt(kBackdrop) == Qt::white; }));
    expectCameraAutomatic();

    showFace();
    const Recording recording = passedRecording();
    recording.expectFrames(kGreyFrames + 40);
    EXPECT_THAT(recording.errors, IsEmpty());
}

TEST_F(LivenessActions, ScaleShrinksThePictureUntilTheFaceHasComeCloser) {
    if (!kEngineFollowsClip) {
        GTEST_SKIP() << "the engine is too slow for a live clip in this build";
    }
    useSampleClip();
    startActions(R"([{"index": 0, "name": "Scale", "config": {"middle_iod": 0.44}}])",
                 R"({"algorithm": {"data_collection": ["far", "near"]}})");
    ASSERT_TRUE(waitUntil([&] { return screen.find<FaceCameraWindow>() != nullptr; }));
    const FaceCameraWindow* window = screen.find<FaceCameraWindow>();
    EXPECT_EQ(window->zoom(), 1.05);
    ASSERT_TRUE(screen.waitForText(u"Move closer"_s));
    EXPECT_EQ(window->zoom(), 1);

    const Recording recording = passedRecording();
    EXPECT_THAT(recording.sequence, ElementsAre("far", "near"));
    recording.expectFrames(2);
}

TEST_F(LivenessActions, AnInterruptedFinishLeavesNothingToTheNextAttempt) {
    showFace();
    startActions(kFlash);
    ASSERT_TRUE(waitUntil([&] { return screen.find<NVXKestovaUploadToastView>() != nullptr; }));
    setApplicationActive(false);
    setApplicationActive(true);
    showNoFace();
    ASSERT_EQ(waitForAlert(), u"Verification interrupted"_s);
    expectCameraAutomatic();

    ASSERT_TRUE(screen.press(u"Try again"_s));
    ASSERT_TRUE(waitForCapture(2));
    EXPECT_FALSE(screen.find<NVXKestovaUploadToastView>());
    EXPECT_FALSE(screen.find<FaceCameraWindow>()->showsGuideImage());
    showFace();
    passedRecording().expectFrames(kGreyFrames + 3 + 1);
    EXPECT_THAT(records.named(face_record::kLivenessDetectEnd), SizeIs(1));
}

TEST_F(LivenessActions, ACameraLostOnceTheCaptureHasItsFramesChangesNothing) {
    // The camera goes as the capture completes, so the finish action waits in vain for its change.
    const OnShow<NVXKestovaUploadToastView> loseCamera([&] {
        camera.change([](FakeCamera::State& state) { state.confirmsControls = false; });
        camera.vanish();
    });
    showFace();
    startActions(kFlash);
    ASSERT_TRUE(waitUntil([&] { return camera.state().lossesTold == 1; }));

    const Recording recording = passedRecording();
    EXPECT_THAT(recording.errors, SizeIs(1));
}

TEST(FinishAction, DrawsItsChangeAwayFromWhereTheCameraIs) {
    const auto namesFor = [](float bias, WhiteBalanceGains gains) {
        QStringList names;
        for (const auto& change : FinishAction::setupActions(bias, gains, 4)) {
            names << change.cameraSequence.mid(u"camera_param_"_s.size());
        }
        return names.join(u' ');
    };
    EXPECT_EQ(namesFor(0, {1.5, 1, 2}),
              u"min_exposure max_exposure r_gains_max g_gains_max b_gains_max"_s);
    EXPECT_EQ(namesFor(1, {3, 2.5, 1}),
              u"min_exposure r_gains_min g_gains_min g_gains_max b_gains_max"_s);
}

TEST(FinishAction, CompletesOnceWhenTheCameraFallsSilent) {
    SkippingClock clock;
    const FakeCamera camera;
    const auto movie = std::make_shared<KSVVideoWriter>(QString(), QSize());
    const auto action = std::make_shared<FinishAction>(nullptr, nullptr);
    action->setVideoWriter(movie);
    action->setCameraService(KestovaCameraService::initWithConfig({}));

    const Recorder<bool> completions;
    action->handleFinish({}, {{u"frameType"_s, u"far#camera_params"_s}},
                         [completions] { completions(true); });
    clock.skip(3s);
    ASSERT_TRUE(completions.waitFor());
    clock.skip(3s);
    EXPECT_EQ(completions.count(), 1U);
    EXPECT_THAT(movie->errorFrameSequence(), SizeIs(1));
    EXPECT_EQ(camera.state().gains, FakeCamera::State().gains);
    EXPECT_EQ(camera.state().bias, 0);
}

} // namespace
} // namespace kestova::test
