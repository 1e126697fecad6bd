#include "camera/camera_fixture.h"
#include "kestova/camera.h"
#include "platform/devices/gstreamer/sources.h"
#include "platform/runtime/literals.h"

#include <algorithm>

namespace kestova::test {
namespace {

using namespace std::chrono_literals;

constexpr QSize kWebcam{1280, 720};
constexpr QSize kFullHd{1920, 1080};
/// The longest that the main thread may spend in one call to the camera.
constexpr auto kStall = 100ms;

class Capture : public RealCamera {
protected:
    std::shared_ptr<KestovaCameraService> open(const QString& preset) {
        std::optional<CameraError> error;
        auto service = KestovaCameraService::initWithConfig(
            portraitVideoConfig(preset, CameraPosition::Front), &error);
        EXPECT_FALSE(error) << qPrintable(error ? error->localizedDescription : QString());
        service->setDelegate(receiver);
        return service;
    }

    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
};

TEST_F(Capture, DeliversUprightBgraFramesAtThirtyASecondFromASixtyFpsCamera) {
    ASSERT_TRUE(cameras->start(u"stamped"_s, kWebcam, 60, {VirtualCameras::kStamps}));
    const auto service = open(kSessionPreset640x480);
    service->startCamera();
    constexpr std::size_t kFrames = 61;
    ASSERT_TRUE(receiver->arrivals.waitFor(kFrames));
    service->stopCamera();

    std::vector<Stamp> stamps;
    for (const Arrival& arrival : receiver->arrivals.values()) {
        const QImage& image = arrival.frame.image;
        ASSERT_EQ(image.size(), QSize(480, 640));
        ASSERT_EQ(image.format(), QImage::Format_RGB32);
        ASSERT_EQ(image.bytesPerLine(), 480 * 4);
        ASSERT_EQ(image.constBits()[3], 255);
        const auto stamp = readStamp(image, kWebcam);
        ASSERT_TRUE(stamp) << "not upright, mirrored or unreadable";
        stamps.push_back(*stamp);
    }
    // By the camera's own clock and count, so that neither the test's pace nor a camera slowed
    // down by a busy machine enters: never more than 30 a second. A consumer that falls behind
    // loses frames by design, as it does under a sanitizer on a busy machine, so the least is only
    // that the pace is not cut to half; the pacer's own tests hold it to exactly 30 of 60.
    const double seconds = double(stamps.back().micros - stamps.front().micros) / 1e6;
    const double cameraRate =
        std::uint16_t(stamps.back().counter - stamps.front().counter) / seconds;
    const double rate = (stamps.size() - 1) / seconds;
    EXPECT_LT(rate, kCameraFramesPerSecond + 1.5);
    EXPECT_GT(rate, std::min<double>(cameraRate, kCameraFramesPerSecond) * 0.6) << cameraRate;
    const auto misstep = std::ranges::adjacent_find(stamps, [](const Stamp& a, const Stamp& b) {
        return std::uint16_t(b.counter - a.counter) == 0 || b.counter < a.counter;
    });
    EXPECT_EQ(misstep, stamps.end()) << "a frame came twice or out of order";
}

TEST_F(Capture, StopsAndStartsAtFullHdWithoutHoldingUpTheMainThread) {
    ASSERT_TRUE(cameras->start(u"full-hd"_s, kFullHd, 30, {VirtualCameras::kStamps}));
    constexpr int kCycles = 50;
    Clock::duration longest{};
    const auto timed = [&](const auto& call) {
        const auto start = Clock::now();
        call();
        longest = std::max(longest, Clock::now() - start);
    };
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        std::shared_ptr<KestovaCameraService> service;
        timed([&] { service = open(kSessionPreset1920x1080); });
        const std::size_t before = receiver->arrivals.count();
        timed([&] { service->startCamera(); });
        ASSERT_TRUE(receiver->arrivals.waitFor(before + 1)) << "cycle " << cycle;
        EXPECT_EQ(receiver->arrivals.last().frame.image.size(), QSize(1080, 1920));
        timed([&] { service->stopCamera(); });
        timed([&] { service.reset(); });
    }
    EXPECT_LT(longest, kStall);
    RecordProperty("longest_call_us",
                   int(std::chrono::duration_cast<std::chrono::microseconds>(longest).count()));
}

TEST_F(Capture, TellsOfAVanishedCameraAndFindsItWhenItComesBack) {
    ASSERT_TRUE(cameras->start(u"unplugged"_s, kWebcam, 30, {VirtualCameras::kStamps}));
    auto service = open(kSessionPreset640x480);
    service->startCamera();
    ASSERT_TRUE(receiver->arrivals.waitFor(5));

    ASSERT_TRUE(cameras->stop(u"unplugged"_s));
    ASSERT_TRUE(receiver->losses.waitFor());
    const Clock::time_point lastFrame = receiver->arrivals.last().at;
    EXPECT_LT(receiver->losses.last() - lastFrame, 2s);
    EXPECT_EQ(receiver->losses.count(), 1U);
    service.reset();

    ASSERT_TRUE(cameras->start(u"unplugged"_s, kWebcam, 30, {VirtualCameras::kStamps}));
    const std::size_t before = receiver->arrivals.count();
    service = open(kSessionPreset640x480);
    service->startCamera();
    EXPECT_TRUE(receiver->arrivals.waitFor(before + 5));
}

TEST_F(Capture, ListsNoCameraWhenTheSessionHasNone) {
    // One who asks is answered once the cameras are known, not by the stand-in.
    EXPECT_FALSE(hasCamera(CameraPosition::Front));
    // Until they are known, the default one stands in, and only its start can tell.
    ASSERT_TRUE(waitUntil([] { return gst::knownVideoSources().has_value(); }));
    std::optional<CameraError> error;
    KestovaCameraService::initWithConfig({}, &error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, CameraErrorCode::NoDevice);
}

} // namespace
} // namespace kestova::test
