/*
 * Runs a KestovaCameraService against a fake camera and checks what reaches its delegate, its
 * preview and the camera's own record. A test sets the camera's state, then `open` makes a
 * service, hands it the shared receiver and starts it. Pictures go from the camera's scene through
 * the service to the receiver, whose recorders the test waits on while frames come in on another
 * thread. The receiver and the camera outlast each `open`, so their counts run on within a test.
 * The later fixture swaps in a 16:9 picture to check where it is laid in an upright frame.
 */
#include "core/capture/camera_service.h"

#include "core/util/utils.h"
#include "platform/devices/system_camera.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/main_thread.h"
#include "support/fakes/fake_camera.h"
#include "support/pictures.h"
#include "support/wait.h"

#include <QPainter>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace kestova {
namespace {

using CameraState = test::FakeCamera::State;

struct Receiver : KestovaCameraServiceDelegate {
    void cameraControllerCaptureOutput(const CameraFrame& frame) override {
        EXPECT_FALSE(isMainThread());
        frames(frame);
        // Called after the frame is recorded, so a hook that blocks here holds up a frame that is
        // already counted.
        onFrame();
    }
    // The value carries nothing; the tests look only at how many losses there are.
    void cameraControllerDidLoseCamera() override { losses(true); }

    test::Recorder<CameraFrame> frames;
    test::Recorder<bool> losses;
    Work onFrame = [] {};
};

class CameraService : public testing::Test {
protected:
    // The red channel carries the picture's index, which `numberOf` reads back. It wraps after
    // 255, so comparing two numbers works only within the first 256 pictures.
    CameraService() {
        camera.show([](int index, QSize) {
            return test::solidImage({4, 3}, {index % 256, 0, 200});
        });
    }

    void open(const QVariantMap& config = portraitVideoConfig(kSessionPreset640x480,
                                                              CameraPosition::Front)) {
        // The new service is made before the assignment lets go of the one before. The delegate is
        // set ahead of the start, so that it is there for the first frame or loss.
        service = KestovaCameraService::initWithConfig(config, &error);
        service->setDelegate(receiver);
        service->startCamera();
    }

    static int numberOf(const CameraFrame& frame) { return qRed(frame.image.pixel(0, 0)); }

    // Declared first, so it is destroyed after the service that uses it.
    test::FakeCamera camera;
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
    std::shared_ptr<KestovaCameraService> service;
    std::optional<CameraError> error;
};

TEST_F(CameraService, DeliversPackedPortraitFramesFromTheFrontByDefault) {
    open({});
    // A second start of a running service must not open the camera again: `starts` is still 1
    // below.
    service->startCamera();
    ASSERT_TRUE(receiver->frames.waitFor());

    const CameraFrame frame = receiver->frames.last();
    EXPECT_FALSE(error);
    EXPECT_EQ(frame.image.size(), QSize(1080, 1920));
    EXPECT_EQ(service->videoOutputSize(), frame.image.size());
    // Four bytes a pixel and no padding at the end of a row.
    EXPECT_EQ(frame.image.bytesPerLine(), 1080 * 4);
    // In memory blue comes first and alpha last: 200 is the scene's blue, and 255 is full opacity.
    EXPECT_EQ(frame.image.constBits()[0], 200);
    EXPECT_EQ(frame.image.constBits()[3], 255);
    EXPECT_EQ(frame.exif.isoSpeed, 100);
    EXPECT_TRUE(service->previewLayer()->isMirrored());
    EXPECT_EQ(camera.state().startedPosition, CameraPosition::Front);
    EXPECT_EQ(camera.state().starts, 1);

    // Dropping the last reference must close the camera without a call to stopCamera.
    service.reset();
    EXPECT_TRUE(test::waitUntil([&] { return !camera.isRunning(); }));
}

TEST_F(CameraService, DropsLateFramesButKeepsThePreviewMoving) {
    std::promise<void> release;
    // Holds the first frame's callback until the promise is set; from then on the wait returns at
    // once for later frames.
    receiver->onFrame = [released = release.get_future().share()] { released.wait(); };
    open();
    ASSERT_TRUE(receiver->frames.waitFor());
    const int first = numberOf(receiver->frames.last());
    // The preview must pass the held frame by five while the delegate is stuck: if that was number
    // 0, the preview has to reach 5.
    EXPECT_TRUE(
        test::waitUntil([&] { return numberOf({service->previewLayer()->frame()}) > first + 4; }));
    EXPECT_EQ(receiver->frames.count(), 1U);

    release.set_value();
    ASSERT_TRUE(receiver->frames.waitFor(2));
    // If the first was number 0, the second delivered must be 4 or later. A 1 here would mean that
    // late frames were queued instead of dropped.
    EXPECT_GE(numberOf(receiver->frames.values()[1]), first + 4);
}

TEST_F(CameraService, StopsAndRestartsFromMainWhileTheDelegateWaitsForMain) {
    test::Recorder<bool> returned;
    receiver->onFrame = [this, returned] {
        // The stop runs on the main thread while this callback is still unfinished, so a stop that
        // waited for the callback to return would deadlock.
        runOnMain([this] { service->stopCamera(); });
        returned(true);
    };
    open();
    // The first round starts a service that `open` has already started, the second one that the
    // delegate has stopped. Each run delivers exactly one frame, so the round's number is also the
    // total.
    for (const std::size_t delivered : {1, 2}) {
        service->startCamera();
        ASSERT_TRUE(returned.waitFor(delivered));
        EXPECT_TRUE(waitForGlobalQueue(test::kPatience));
        EXPECT_FALSE(camera.isRunning());
        EXPECT_EQ(receiver->frames.count(), delivered);
    }
}

TEST_F(CameraService, TellsOfALossThatNoDelegateHeardAndOpensTheCameraAgainOnTheNextStart) {
    camera.vanish();
    service = KestovaCameraService::initWithConfig(
        portraitVideoConfig(kSessionPreset640x480, CameraPosition::Front));
    service->startCamera();
    // Waits until the loss has been taken in with no delegate set; only then does setting one show
    // that the loss was kept for it.
    ASSERT_TRUE(test::waitUntil([&] { return !service->isRunning(); }));
    service->setDelegate(receiver);
    ASSERT_TRUE(receiver->losses.waitFor());

    camera.setLost(false);
    service->startCamera();
    ASSERT_TRUE(receiver->frames.waitFor());
    // The start that was lost counts as one, the start that succeeded as the other.
    EXPECT_EQ(camera.state().starts, 2);

    // While the delegate listens, each start that is lost is told once.
    camera.vanish();
    // The first loss was the one told late, the second is the camera vanishing in mid-stream, and
    // the third is a start while it is still gone.
    ASSERT_TRUE(receiver->losses.waitFor(2));
    service->startCamera();
    ASSERT_TRUE(receiver->losses.waitFor(3));
    EXPECT_EQ(camera.state().runningFeeds, 0);

    // A stop, or a start, makes an earlier loss that none heard no concern of the next delegate.
    const auto later = std::make_shared<Receiver>();
    service->setDelegate({});
    service->startCamera();
    ASSERT_TRUE(test::waitUntil([&] { return !service->isRunning(); }));
    // Drops the loss that is waiting for a delegate, so `later` has nothing to hear.
    service->stopCamera();
    service->setDelegate(later);
    EXPECT_TRUE(waitForGlobalQueue(test::kPatience));
    // With the queue waited for and the service gone, a loss still on its way would have arrived
    // before the counts are read.
    service.reset();
    EXPECT_EQ(later->losses.count(), 0U);
    EXPECT_EQ(receiver->losses.count(), 3U);
}

TEST_F(CameraService, ReportsAFailedSetUpAndThenDoesNothing) {
    // Preset, camera state, expected code and expected text. The first row leaves the camera in
    // its default state, so only the preset can be at fault.
    const std::tuple<QString, CameraState, CameraErrorCode, QString> cases[] = {
        {u"3x3"_s, {}, CameraErrorCode::PresetRefused, u"Unsupported session preset: 3x3"_s},
        {kSessionPresetHigh,
         {.present = false},
         CameraErrorCode::NoDevice,
         u"Given camera position has no capture devices available"_s},
        {kSessionPresetHigh,
         {.usable = false},
         CameraErrorCode::CannotConnect,
         u"Failed to add input device to camera session"_s},
    };
    // Counts across all rows, because they share one receiver: two losses a row, six at the end.
    std::size_t losses = 0;
    for (const auto& [preset, state, code, text] : cases) {
        // Replaces the whole state, so that a flag set by one row does not carry over into the
        // next.
        camera.change([wanted = state](CameraState& now) { now = wanted; });
        open(portraitVideoConfig(preset, CameraPosition::Back));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, code);
        EXPECT_EQ(error->localizedDescription, text);
        EXPECT_FALSE(camera.isRunning());
        // A refused control returns false and must not call its handler, which would fail the
        // test.
        EXPECT_FALSE(service->setWhiteBalanceGains({}, [] { FAIL(); }));
        EXPECT_EQ(service->deviceExposureDuration().count(), 0);
        // Each start is lost at once, so that whoever waits for frames hears that none will come.
        EXPECT_TRUE(receiver->losses.waitFor(++losses));
        EXPECT_FALSE(service->isRunning());
        service->startCamera();
        EXPECT_TRUE(receiver->losses.waitFor(++losses));
    }
    EXPECT_EQ(camera.state().starts, 0);
}

TEST_F(CameraService, ZoomsTheBackCameraByItsKind) {
    // Kind, largest zoom the camera allows, expected zoom. The triple camera is set to 2.5, but to
    // 1.5 where the camera goes no further.
    const std::tuple<CameraKind, double, double> cases[] = {{CameraKind::Triple, 10, 2.5},
                                                            {CameraKind::Triple, 1.5, 1.5},
                                                            {CameraKind::DualWide, 10, 2},
                                                            {CameraKind::WideAngle, 10, 1}};
    for (const auto& [kind, maxZoom, zoom] : cases) {
        camera.change([kind = kind, maxZoom = maxZoom](CameraState& state) {
            state.backKind = kind;
            state.maxZoom = maxZoom;
        });
        open(portraitVideoConfig(kSessionPreset640x480, CameraPosition::Back));
        // Read without waiting, so the zoom must be set by the time startCamera returns.
        EXPECT_EQ(camera.state().zoom, zoom);
    }
}

TEST_F(CameraService, AppliesControlsAndConfirmsOnlyThoseThatAreAccepted) {
    open();
    EXPECT_EQ(camera.state().exposureMode, ExposureMode::ContinuousAuto);
    std::atomic<int> confirmed = 0;
    const Work confirm = [&] { ++confirmed; };

    EXPECT_TRUE(service->setWhiteBalanceGains({0.5, 2, 99}, confirm));
    // Gains are clamped to the range from 1 to 4: 0.5 is raised to 1, 2 stays, and 99 is lowered
    // to 4.
    EXPECT_EQ(camera.state().gains, (WhiteBalanceGains{1, 2, 4}));
    EXPECT_TRUE(service->changeConfiguration(u"focusPointOfInterest"_s, u"{0.5, 0.25}"_s));
    EXPECT_FALSE(service->changeConfiguration(u"zoom"_s, u"{1, 1}"_s));

    camera.setAcceptsControls(false);
    EXPECT_FALSE(service->setFocusPOI({1, 1}));
    EXPECT_FALSE(service->setExposureModeContinuousAutoWithBias(2, confirm));
    // Returns true even though the camera refuses, but the handler is not called: `confirmed` ends
    // at 1, from the gains alone.
    EXPECT_TRUE(service->lockFocus(confirm));
    // The refused point {1, 1} has not replaced the one accepted before.
    EXPECT_EQ(service->configuration().focusPointOfInterest, QPointF(0.5, 0.25));
    service->stopCamera();
    EXPECT_TRUE(waitForGlobalQueue(test::kPatience));
    EXPECT_EQ(confirmed, 1);
}

TEST_F(CameraService, AnswersEveryRequestForAStillPicture) {
    open({{KestovaCameraInitKeyMode, 1}, {KestovaCameraInitKeySessionPreset, u"640x480"_s}});
    test::Recorder<std::optional<QSize>> pictures;
    // Records one entry for each answer: the decoded size of the picture, or nothing for a
    // failure.
    const auto handler = [pictures](const QByteArray& jpeg, const auto& failure) {
        pictures(failure ? std::nullopt : std::optional(QImage::fromData(jpeg, "JPEG").size()));
    };
    service->takePicture(handler);
    ASSERT_TRUE(pictures.waitFor());
    // The 640x480 preset gives an upright picture, 480 wide and 640 high.
    EXPECT_EQ(pictures.last(), QSize(480, 640));
    EXPECT_EQ(receiver->frames.count(), 0U);

    camera.setLost(true);
    open({{KestovaCameraInitKeyMode, 1}});
    // One request is pending when the camera is stopped and the next comes after the stop; both
    // must still be answered, with a failure.
    service->takePicture(handler);
    service->stopCamera();
    service->takePicture(handler);
    ASSERT_TRUE(pictures.waitFor(3));
    EXPECT_FALSE(pictures.values()[1] || pictures.values()[2]);
}

/// A webcam's 16:9 picture: red in its outer tenths, blue between.
QImage widePicture() {
    QImage picture = test::solidImage({1920, 1080}, Qt::blue);
    QPainter painter(&picture);
    // A tenth of 1920 is 192, so columns 0 to 191 and 1728 to 1919 are red.
    painter.fillRect(0, 0, 192, 1080, Qt::red);
    painter.fillRect(1728, 0, 192, 1080, Qt::red);
    return picture;
}

// The camera hands out the same wide picture whatever size it is asked for, and records that size.
// `pictureSize` tells the service the shape beforehand.
class WidePictures : public CameraService {
protected:
    WidePictures() {
        camera.show([this, picture = widePicture()](int, QSize size) {
            asked(size);
            return picture;
        });
        camera.change([](CameraState& state) { state.pictureSize = {1920, 1080}; });
    }

    /// Whether frames have come whose middle column is blue from `top` to `bottom` and black
    /// beyond.
    [[nodiscard]] bool waitForBandFrom(int top, int bottom) const {
        const auto colorAt = [](const QImage& frame, int y) {
            // Rows outside the frame count as black, so a band that touches the top or bottom edge
            // passes as well.
            return y < 0 || y >= frame.height() ? qRgb(0, 0, 0) : frame.pixel(frame.width() / 2, y);
        };
        // Polls the latest frame, because frames with the former band may still arrive after the
        // band is moved.
        return test::waitUntil([&] {
            if (receiver->frames.count() == 0) {
                return false;
            }
            const QImage frame = receiver->frames.last().image;
            return colorAt(frame, top) == qRgb(0, 0, 255) &&
                   colorAt(frame, bottom) == qRgb(0, 0, 255) &&
                   colorAt(frame, top - 1) == qRgb(0, 0, 0) &&
                   colorAt(frame, bottom + 1) == qRgb(0, 0, 0);
        });
    }

    // The camera's thread may still be drawing into `asked`.
    ~WidePictures() override { camera.show(test::FakeCamera::Scene()); }

    [[nodiscard]] bool waitUntilAsked(QSize size) const {
        return test::waitUntil([&] { return asked.count() > 0 && asked.last() == size; });
    }

    // Belongs to the derived class and so is destroyed before the camera, whose scene writes into
    // it; the destructor therefore replaces the scene first.
    test::Recorder<QSize> asked;
};

TEST_F(WidePictures, LieNearlyWholeOnABandOfTheDocumentsFramesUnderItsFrame) {
    open(portraitVideoConfig(kSessionPreset1920x1080, CameraPosition::Back, PictureFill::WideBand));
    ASSERT_TRUE(receiver->frames.waitFor());
    EXPECT_TRUE(waitUntilAsked({1080, 720}));
    // The band is 720 rows high in a frame of 1920, so in the middle it starts at (1920 - 720) / 2
    // = 600 and its last row is 1319.
    EXPECT_TRUE(waitForBandFrom(600, 1319));
    // Each frame says where its picture lies, and the service where the next ones' will.
    const auto expectPictureFrom = [&](int top, int bottom) {
        const QRect place(QPoint(0, top), QPoint(1079, bottom));
        EXPECT_EQ(receiver->frames.last().picture, place);
        EXPECT_EQ(service->wideBandRect(), place);
    };
    expectPictureFrom(600, 1319);
    // Cut to 3:2, the picture loses 7.8% of its width on either side.
    const QImage frame = receiver->frames.last().image;
    EXPECT_EQ(frame.size(), QSize(1080, 1920));
    EXPECT_EQ(service->videoOutputSize(), frame.size());
    // At 720 rows the picture is 1280 wide and loses 100 columns a side. Its red edges, 128 wide,
    // keep 28: columns 0 to 27 and 1052 to 1079.
    EXPECT_EQ(frame.pixel(5, 960), qRgb(255, 0, 0));
    EXPECT_EQ(frame.pixel(1074, 960), qRgb(255, 0, 0));
    EXPECT_EQ(frame.pixel(50, 960), qRgb(0, 0, 255));
    EXPECT_EQ(service->previewLayer()->frame().pixel(540, 599), qRgb(0, 0, 0));

    // The middle is a fraction of the frame's height: 0.25 * 1920 = 480, less half the band, 360,
    // gives 120.
    service->setWideBandMiddle(0.25);
    EXPECT_TRUE(waitForBandFrom(120, 839));
    expectPictureFrom(120, 839);
    // 0.9 would put the top at 1728 - 360 = 1368, so the band is held at 1200, the lowest place
    // where it fits whole.
    service->setWideBandMiddle(0.9);
    EXPECT_TRUE(waitForBandFrom(1200, 1919));
    expectPictureFrom(1200, 1919);
}

TEST_F(WidePictures, AreBandedAlsoWhenTheCameraIsOpenedWhileTheMachineLooksForIt) {
    camera.change([](CameraState& state) { state.known = false; });
    open(portraitVideoConfig(kSessionPreset1920x1080, CameraPosition::Back, PictureFill::WideBand));
    EXPECT_TRUE(waitUntilAsked({1080, 720}));
    EXPECT_TRUE(waitForBandFrom(600, 1319));
    EXPECT_EQ(service->wideBandRect(), QRect(QPoint(0, 600), QPoint(1079, 1319)));
    EXPECT_EQ(camera.state().searchesAwaitedOnTheMainThread, 0);

    // A search that hangs holds up neither the set-up nor the start: the camera opens once it ends,
    // with the band of the shape that it found.
    camera.change([](CameraState& state) {
        state.known = false;
        state.searchHangs = true;
    });
    const int starts = camera.state().starts;
    const int searches = camera.state().searchesAwaited;
    open(portraitVideoConfig(kSessionPreset1920x1080, CameraPosition::Back, PictureFill::WideBand));
    // Once the search is being awaited, an unchanged `starts` shows that the camera is held back,
    // not merely slow to open.
    ASSERT_TRUE(test::waitUntil([&] { return camera.state().searchesAwaited > searches; }));
    EXPECT_EQ(camera.state().starts, starts);
    const std::size_t frames = receiver->frames.count();
    camera.change([](CameraState& state) { state.known = true; });
    ASSERT_TRUE(receiver->frames.waitFor(frames + 1));
    EXPECT_TRUE(waitForBandFrom(600, 1319));
    EXPECT_EQ(camera.state().starts, starts + 1);
    EXPECT_EQ(camera.state().searchesAwaitedOnTheMainThread, 0);

    // One that never ends loses the start once the camera would have been given up.
    const CameraWatchLimits previous = setCameraWatchLimits({.firstFrame = 100ms});
    // The guard also restores the limits when an ASSERT returns early, so the short one does not
    // reach later tests.
    const auto restore = qScopeGuard([&] { setCameraWatchLimits(previous); });
    // `searchHangs` is still set from above, so this search hangs too.
    camera.change([](CameraState& state) { state.known = false; });
    open(portraitVideoConfig(kSessionPreset1920x1080, CameraPosition::Back, PictureFill::WideBand));
    EXPECT_TRUE(receiver->losses.waitFor());
    EXPECT_EQ(camera.state().starts, starts + 1);
    // A stop while it waits leaves the camera closed.
    camera.change([](CameraState& state) { state.known = false; });
    // With the longer limit back, the wait is not cut short before the stop, and `losses` stays at
    // 1.
    setCameraWatchLimits(previous);
    open(portraitVideoConfig(kSessionPreset1920x1080, CameraPosition::Back, PictureFill::WideBand));
    service->stopCamera();
    camera.change([](CameraState& state) { state.known = true; });
    EXPECT_TRUE(waitForGlobalQueue(test::kPatience));
    EXPECT_EQ(camera.state().starts, starts + 1);
    EXPECT_EQ(receiver->losses.count(), 1U);

    // A face's frames are a crop whatever the shape: they wait for no search.
    camera.change([](CameraState& state) {
        state.known = false;
        state.searchesAwaited = 0;
    });
    open(portraitVideoConfig(kSessionPreset640x480, CameraPosition::Front));
    EXPECT_TRUE(waitUntilAsked({480, 640}));
    EXPECT_EQ(camera.state().searchesAwaited, 0);
}

TEST_F(WidePictures, StillFillTheFramesOfAFaceAndAnUprightPictureFillsADocumentsToo) {
    open(portraitVideoConfig(kSessionPreset640x480, CameraPosition::Front));
    EXPECT_TRUE(waitUntilAsked({480, 640}));
    // The band is the whole height, rows 0 to 639: the picture fills the frame.
    EXPECT_TRUE(waitForBandFrom(0, 639));

    // Only the reported shape changes; the scene still draws the wide picture. An upright shape
    // needs no band, so both rectangles are empty.
    camera.change([](CameraState& state) { state.pictureSize = {1080, 1920}; });
    open(portraitVideoConfig(kSessionPreset1920x1080, CameraPosition::Back, PictureFill::WideBand));
    EXPECT_TRUE(waitUntilAsked({1080, 1920}));
    EXPECT_TRUE(waitForBandFrom(0, 1919));
    EXPECT_TRUE(receiver->frames.last().picture.isEmpty());
    EXPECT_TRUE(service->wideBandRect().isEmpty());
}

TEST_F(CameraService, HasTheFirstLargestStillSizeAsItsResolution) {
    EXPECT_EQ(NVXUtils::maxResolution(CameraPosition::Back), QSize(4032, 3024));
    camera.setPresent(false);
    EXPECT_EQ(NVXUtils::maxResolution(CameraPosition::Back), QSize(0, 0));
}

} // namespace
} // namespace kestova
