#include "platform/devices/cameras.h"
#include "platform/devices/clip_reader.h"
#include "platform/devices/display.h"
#include "platform/devices/file_camera.h"
#include "platform/devices/frames.h"
#include "platform/devices/motion.h"
#include "platform/runtime/literals.h"
#include "platform/storage/files.h"
#include "support/fakes/fake_camera.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/wait.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <future>
#include <limits>
#include <numbers>

namespace kestova {
namespace {

using testing::ElementsAre;

constexpr int kGreyStep = 40;

class Clips : public testing::Test {
protected:
    ~Clips() override { clearCameraFile(CameraPosition::Front); }

    /// Five frames of 100 x 60 that get lighter by `kGreyStep`, with a red left edge.
    QString makeClip(int framesPerSecond) {
        for (int index = 0; index < 5; ++index) {
            const int grey = index * kGreyStep;
            QImage frame = test::solidImage({100, 60}, {grey, grey, grey});
            QPainter(&frame).fillRect(0, 0, 10, 60, Qt::red);
            frame.save(folder.filePath(u"%1.png"_s.arg(index)));
        }
        const QString name = u"clip%1.mp4"_s.arg(framesPerSecond);
        return ffmpeg(
            u"-framerate %1 -i %d.png -fps_mode passthrough -pix_fmt yuv420p -crf 5"_s.arg(
                framesPerSecond),
            name);
    }

    QString ffmpeg(const QString& arguments, const QString& output) {
        EXPECT_TRUE(test::runTool(u"ffmpeg"_s, ("-v error "_L1 + arguments).split(u' ') << output,
                                  {}, folder.path()));
        return folder.filePath(output);
    }

    static int numberOf(const QImage& frame) {
        return qRound(double(qGreen(frame.pixel(frame.rect().center()))) / kGreyStep);
    }

    static bool isRed(QRgb pixel) { return qRed(pixel) > 230 && qBlue(pixel) < 25; }

    QTemporaryDir folder;
};

TEST_F(Clips, AreReadToTheirLastFrame) {
    const auto reader = ClipReader::open(makeClip(25));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->framesPerSecond(), 25);
    std::vector<int> numbers;
    for (QImage frame; !(frame = reader->nextFrame()).isNull();) {
        numbers.push_back(numberOf(frame));
        EXPECT_TRUE(isRed(frame.pixel(3, 30)));
    }
    EXPECT_THAT(numbers, ElementsAre(0, 1, 2, 3, 4));
}

TEST_F(Clips, AreTurnedUprightAsTheFfmpegProgramTurnsThem) {
    makeClip(30);
    const QString turned = ffmpeg(u"-i clip30.mp4 -c copy -metadata:s:v rotate=90"_s, u"up.mp4"_s);
    const QImage expected(ffmpeg(u"-i up.mp4 -frames:v 1"_s, u"expected.png"_s));
    const QImage frame = ClipReader::open(turned)->nextFrame();
    ASSERT_EQ(frame.size(), expected.size());
    EXPECT_EQ(isRed(frame.pixel(30, 3)), isRed(expected.pixel(30, 3)));
    EXPECT_NE(isRed(frame.pixel(30, 3)), isRed(frame.pixel(30, 96)));
}

TEST_F(Clips, LoopAtTheirOwnSpeed) {
    const std::pair<int, std::vector<int>> cases[] = {
        {30, {0, 1, 2, 3, 4, 0, 1}}, {15, {0, 0, 1, 1, 2, 2, 3}}, {60, {0, 2, 4, 1, 3, 0, 2}}};
    for (const auto& [rate, expected] : cases) {
        ClipLoop loop(makeClip(rate));
        std::vector<int> numbers(expected.size());
        std::ranges::generate(numbers, [&] { return numberOf(loop.nextFrame({48, 64})); });
        EXPECT_EQ(numbers, expected) << rate;
    }
}

TEST_F(Clips, PlayThroughTheCameraCutToTheFrame) {
    test::FakeCamera hardware;
    hardware.setAuthorization(CameraAuthorization::Denied);
    ASSERT_TRUE(setCameraFile(CameraPosition::Front, makeClip(30)));
    EXPECT_EQ(cameraAuthorizationStatus(), CameraAuthorization::Authorized);
    ASSERT_EQ(cameraDevices().size(), 2U);

    const auto camera = cameraDevices().back();
    EXPECT_FALSE(camera->setExposureTargetBias(1, [] { FAIL(); }));
    test::Recorder<CameraFrame> frames;
    const Feed feed = camera->start({480, 640}, frames);
    ASSERT_TRUE(frames.waitFor(7));

    const QImage seventh = frames.values()[6].image;
    EXPECT_EQ(numberOf(seventh), 1);
    EXPECT_EQ(seventh.size(), QSize(480, 640));
    EXPECT_EQ(seventh.format(), QImage::Format_RGB32);
    EXPECT_FALSE(isRed(seventh.pixel(0, 320)));
    EXPECT_FALSE(hardware.isRunning());
}

TEST_F(Clips, StopWithoutWaitingForTheFrameInDelivery) {
    ASSERT_TRUE(setCameraFile(CameraPosition::Front, makeClip(30)));
    std::promise<void> stop;
    const test::Recorder<bool> began;
    const test::Recorder<std::future_status> ended;
    const auto deliver = [began, ended, stopped = stop.get_future().share()](const CameraFrame&) {
        began(true);
        ended(stopped.wait_for(test::kPatience));
    };
    Feed feed = cameraDevices().back()->start({480, 640}, deliver);
    ASSERT_TRUE(began.waitFor());

    feed.reset();
    stop.set_value();

    ASSERT_TRUE(ended.waitFor());
    EXPECT_THAT(ended.values(), testing::ElementsAre(std::future_status::ready));
}

TEST_F(Clips, ThatCannotBePlayedAreRefusedWithAReason) {
    const QByteArray whole = readFile(makeClip(30)).value();
    for (const QString& path :
         {folder.filePath(u"missing.mp4"_s), folder.path(), u"http://127.0.0.1:1/clip.mp4"_s,
          test::writeFile(folder.filePath(u"empty.mp4"_s), {}),
          test::writeFile(folder.filePath(u"text.png"_s), "no picture"),
          test::writeFile(folder.filePath(u"cut.mp4"_s), whole.left(200))}) {
        QString error;
        EXPECT_FALSE(setCameraFile(CameraPosition::Front, path, &error)) << path;
        EXPECT_TRUE(error.contains(path)) << error;
    }
    EXPECT_TRUE(cameraDevices().empty());
}

TEST(Frames, AWidePictureFillsABandOfATallFrameAtMostAsWideAs3By2) {
    const std::tuple<QSize, QSize, QSize> cases[] = {
        {{1920, 1080}, {1080, 1920}, {1080, 720}},
        {{640, 480}, {1080, 1920}, {1080, 810}},
        {{4000, 1000}, {480, 640}, {480, 320}},
        {{1080, 1920}, {1080, 1920}, {}},
        {{1000, 1000}, {1080, 1920}, {}},
        {{1920, 1080}, {1920, 1080}, {}},
        {{}, {1080, 1920}, {}},
    };
    for (const auto& [picture, frame, band] : cases) {
        EXPECT_EQ(wideBandSize(picture, frame), band) << picture.width() << "x" << picture.height();
    }

    const QImage band = test::solidImage({4, 2}, Qt::white);
    for (const double middle : {0.5, std::numeric_limits<double>::quiet_NaN()}) {
        const QImage frame = frameAround(band, {4, 8}, middle);
        EXPECT_EQ(frame.pixel(0, 2), qRgb(0, 0, 0));
        EXPECT_EQ(frame.pixel(3, 3), qRgb(255, 255, 255));
        EXPECT_EQ(frame.pixel(0, 4), qRgb(255, 255, 255));
        EXPECT_EQ(frame.pixel(3, 5), qRgb(0, 0, 0));
    }
}

TEST(Frames, BandFramesAreReusedOnlyOnceLetGoOfAndLeaveNoEarlierBandBehind) {
    constexpr QSize kFrame{4, 8};
    const QImage white = test::solidImage({4, 2}, Qt::white);
    const QImage red = test::solidImage({4, 2}, Qt::red);
    BandFrames frames(kFrame);

    QImage first = frames.around(white, 0.5);
    const QImage second = frames.around(red, 0.5);
    // The first is still held: the second band went elsewhere.
    EXPECT_EQ(first, frameAround(white, kFrame, 0.5));
    EXPECT_EQ(second, frameAround(red, kFrame, 0.5));
    const uchar* firstMemory = first.constBits();
    first = {};

    // The band moves to the top of a frame that was let go of; its old place turns black.
    const QImage third = frames.around(red, 0);
    if constexpr (BandFrames::kReusesFrames) {
        EXPECT_EQ(third.constBits(), firstMemory);
    }
    EXPECT_EQ(third, frameAround(red, kFrame, 0));
    EXPECT_EQ(second, frameAround(red, kFrame, 0.5));
}

TEST(Motion, IsGivenInGRadiansAndMicrotesla) {
    MotionFilter filter;
    const MotionSample flat =
        filter.add({{0, 0, 9.80665F}, {180, 0, 0}, {0, 48e-6F, 0}, QVector3D(0, 0, 90)});
    EXPECT_EQ(flat.gravity, QVector3D(0, 0, -1));
    EXPECT_EQ(flat.userAcceleration, QVector3D());
    EXPECT_NEAR(flat.rotationRate.x(), std::numbers::pi, 1e-5);
    EXPECT_NEAR(flat.magneticField.y(), 48, 1e-4);
    EXPECT_NEAR(flat.attitude.z(), std::sqrt(0.5), 1e-5);

    const MotionSample jolt = filter.add({.acceleration = {9.80665F, 0, 9.80665F}});
    EXPECT_LT(jolt.userAcceleration.x(), -0.8);
    EXPECT_TRUE(jolt.attitude.isNull());
}

TEST(Display, ReadsBackWhatWasSetUntilTheUserChangesTheBacklight) {
    const QTemporaryDir backlights;
    const QString level = test::writeFile(backlights.filePath(u"panel/brightness"_s), "2\n");
    test::writeFile(backlights.filePath(u"panel/max_brightness"_s), "8\n");
    const auto display = Display::ofSystem(backlights.path());
    EXPECT_EQ(display->brightness(), 0.25);

    display->setBrightness(0.77);
    EXPECT_EQ(readFile(level), "6");
    EXPECT_EQ(display->brightness(), 0.77);
    test::writeFile(level, "4\n");
    EXPECT_EQ(display->brightness(), 0.5);

    const auto withoutBacklight = Display::ofSystem(backlights.filePath(u"none"_s));
    withoutBacklight->setBrightness(0.9);
    EXPECT_EQ(withoutBacklight->brightness(), 0.9);
}

} // namespace
} // namespace kestova
