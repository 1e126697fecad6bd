// The parts of the GStreamer camera that need no camera: its choice of format, its pace and its
// controls.

#include "platform/devices/gstreamer/controls.h"
#include "platform/devices/gstreamer/frame_pacer.h"
#include "platform/devices/gstreamer/gst.h"
#include "platform/devices/gstreamer/pipewire_cameras.h"
#include "platform/devices/gstreamer/video_format.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>
#include <spa/param/format.h>
#include <spa/param/video/format.h>
#include <spa/pod/builder.h>

#include <array>
#include <cstdint>
#include <map>

namespace kestova::gst {
namespace {

using namespace std::chrono_literals;

std::vector<VideoFormat> formatsOfText(const char* text) {
    EXPECT_TRUE(initialize());
    const Caps caps(gst_caps_from_string(text));
    return formatsOf(caps.get());
}

constexpr const char* kWebcam =
    "video/x-raw, format=YUY2, width=640, height=480, framerate={ 30/1, 15/1 }; "
    "video/x-raw, format=YUY2, width=1920, height=1080, framerate=5/1; "
    "image/jpeg, width=1920, height=1080, framerate={ 60/1, 30/1 }; "
    "image/jpeg, width=1280, height=720, framerate=[ 1/1, 60/1 ]; "
    "video/x-raw, format={ NV12, YUY2 }, width=1280, height=720, framerate=60/1; "
    "video/x-bayer, width=4000, height=3000, framerate=30/1";

TEST(VideoFormats, ReadsEveryDecodableFormatOfACamera) {
    const auto formats = formatsOfText(kWebcam);
    ASSERT_EQ(formats.size(), 6U);
    EXPECT_EQ(formats[0], (VideoFormat{"video/x-raw", "YUY2", {640, 480}, 30, true}));
    EXPECT_EQ(formats[3], (VideoFormat{"image/jpeg", {}, {1280, 720}, 60, true}));
    EXPECT_EQ(formats[5], (VideoFormat{"video/x-raw", "YUY2", {1280, 720}, 60, false}));
}

/// What PipeWire tells of the camera of `kWebcam`, with a size range that neither reads.
std::vector<VideoFormat> formatsOfDescriptions() {
    std::array<std::uint8_t, 4096> memory{};
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(memory.data(), memory.size());
    const spa_rectangle vga{640, 480}, fullHd{1920, 1080}, hd{1280, 720}, huge{4000, 3000};
    const spa_rectangle smallest{1, 1};
    const spa_fraction r1{1, 1}, r5{5, 1}, r15{15, 1}, r30{30, 1}, r60{60, 1};
    const auto describe = [&](uint32_t subtype, const spa_rectangle& size, auto... more) {
        return static_cast<const spa_pod*>(spa_pod_builder_add_object(
            &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
            SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(subtype),
            SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size), more...));
    };
    const spa_pod* descriptions[] = {
        describe(SPA_MEDIA_SUBTYPE_raw, vga, SPA_FORMAT_VIDEO_format,
                 SPA_POD_Id(SPA_VIDEO_FORMAT_YUY2), SPA_FORMAT_VIDEO_framerate,
                 SPA_POD_CHOICE_ENUM_Fraction(3, &r30, &r30, &r15)),
        describe(SPA_MEDIA_SUBTYPE_raw, fullHd, SPA_FORMAT_VIDEO_format,
                 SPA_POD_Id(SPA_VIDEO_FORMAT_YUY2), SPA_FORMAT_VIDEO_framerate,
                 SPA_POD_Fraction(&r5)),
        describe(SPA_MEDIA_SUBTYPE_mjpg, fullHd, SPA_FORMAT_VIDEO_framerate,
                 SPA_POD_CHOICE_ENUM_Fraction(3, &r60, &r60, &r30)),
        describe(SPA_MEDIA_SUBTYPE_mjpg, hd, SPA_FORMAT_VIDEO_framerate,
                 SPA_POD_CHOICE_RANGE_Fraction(&r30, &r1, &r60)),
        describe(SPA_MEDIA_SUBTYPE_raw, hd, SPA_FORMAT_VIDEO_format,
                 SPA_POD_CHOICE_ENUM_Id(3, SPA_VIDEO_FORMAT_NV12, SPA_VIDEO_FORMAT_NV12,
                                        SPA_VIDEO_FORMAT_YUY2),
                 SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&r60)),
        describe(SPA_MEDIA_SUBTYPE_bayer, huge, SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&r30)),
    };
    std::vector<VideoFormat> formats;
    for (const spa_pod* description : descriptions) {
        EXPECT_NE(description, nullptr);
        const std::vector<VideoFormat> some = formatsOfDescription(description);
        formats.insert(formats.end(), some.begin(), some.end());
    }
    const spa_pod* ranged = static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_Id(SPA_VIDEO_FORMAT_YUY2), SPA_FORMAT_VIDEO_size,
        SPA_POD_CHOICE_RANGE_Rectangle(&vga, &smallest, &huge), SPA_FORMAT_VIDEO_framerate,
        SPA_POD_Fraction(&r30)));
    EXPECT_TRUE(formatsOfDescription(ranged).empty());
    return formats;
}

TEST(VideoFormats, ReadsPipeWiresDescriptionsAsGStreamersCapsOfThem) {
    EXPECT_EQ(formatsOfDescriptions(), formatsOfText(kWebcam));
}

TEST(VideoFormats, ChoosesTheSmallestFluentFormatThatFillsTheFrame) {
    const auto formats = formatsOfText(kWebcam);
    const std::pair<QSize, VideoFormat> cases[] = {
        // A portrait frame takes its height from the camera's: 480 rows fill 640x480's middle.
        {{480, 640}, {"video/x-raw", "NV12", {1280, 720}, 60, false}},
        {{360, 480}, {"video/x-raw", "YUY2", {640, 480}, 30, true}},
        // Raw 1080p is too slow; JPEG at the camera's rate wins.
        {{1080, 1920}, {"image/jpeg", {}, {1920, 1080}, 60, true}},
    };
    for (const auto& [frame, expected] : cases) {
        EXPECT_EQ(chooseFormat(formats, frame), expected) << frame.width() << "x" << frame.height();
    }
    EXPECT_FALSE(chooseFormat({}, {480, 640}));
}

TEST(VideoFormats, FixesTheCamerasRateOnlyWhereItIsOffered) {
    ASSERT_TRUE(initialize());
    const Text atRate(
        gst_caps_to_string(Caps(capsFixing({"video/x-raw", "YUY2", {640, 480}, 30, true})).get()));
    EXPECT_STREQ(atRate.get(),
                 "video/x-raw, width=(int)640, height=(int)480, format=(string)YUY2, "
                 "framerate=(fraction)30/1");
    const Text open(
        gst_caps_to_string(Caps(capsFixing({"image/jpeg", {}, {1280, 720}, 60})).get()));
    EXPECT_STREQ(open.get(), "image/jpeg, width=(int)1280, height=(int)720");
}

TEST(FramePacer, PassesThirtyFramesASecondWhateverTheCameraSends) {
    const std::pair<double, double> cases[] = {{60, 30}, {30, 30}, {25, 25}, {120, 30}, {45, 30}};
    for (const auto& [cameraRate, expected] : cases) {
        FramePacer pacer;
        const auto interval = std::chrono::duration<double>(1 / cameraRate);
        const FramePacer::Clock::time_point start{};
        int passed = 0;
        const int frames = int(cameraRate * 10);
        for (int frame = 0; frame < frames; ++frame) {
            passed += pacer.admit(
                start + std::chrono::duration_cast<FramePacer::Clock::duration>(interval * frame));
        }
        EXPECT_NEAR(passed / 10.0, expected, 0.2) << cameraRate << " fps";
    }
}

TEST(FramePacer, LosesNoFrameOfAThirtyFpsCameraToJitter) {
    FramePacer pacer;
    const FramePacer::Clock::time_point start{};
    int passed = 0;
    for (int frame = 0; frame < 300; ++frame) {
        const auto jitter = (frame % 2 ? 1 : -1) * 6ms;
        passed += pacer.admit(start + frame * 33333us + jitter);
    }
    EXPECT_EQ(passed, 300);
}

/// A webcam's controls, remembered by number.
class FakePort : public ControlPort {
public:
    explicit FakePort(std::map<std::uint32_t, Range> ranges) : ranges_(std::move(ranges)) {}

    std::optional<Range> query(std::uint32_t id) override {
        const auto found = ranges_.find(id);
        return found == ranges_.end() ? std::nullopt : std::optional(found->second);
    }
    std::optional<int> get(std::uint32_t id) override {
        const auto found = values->find(id);
        return found == values->end() ? std::nullopt : std::optional(found->second);
    }
    bool set(std::uint32_t id, int value) override {
        (*values)[id] = value;
        return ranges_.contains(id);
    }

    std::shared_ptr<std::map<std::uint32_t, int>> values =
        std::make_shared<std::map<std::uint32_t, int>>();

private:
    std::map<std::uint32_t, Range> ranges_;
};

/// A common USB webcam: white balance and exposure, but no focus, torch or bias.
std::unique_ptr<FakePort> usbWebcam() {
    return std::make_unique<FakePort>(std::map<std::uint32_t, ControlPort::Range>{
        {V4L2_CID_AUTO_WHITE_BALANCE, {0, 1, 1}},
        {V4L2_CID_RED_BALANCE, {1, 1000, 250}},
        {V4L2_CID_BLUE_BALANCE, {1, 1000, 250}},
        {V4L2_CID_EXPOSURE_AUTO, {0, 3, 3}},
        {V4L2_CID_EXPOSURE_ABSOLUTE, {3, 2047, 250}},
        {V4L2_CID_ZOOM_ABSOLUTE, {100, 500, 100}},
    });
}

TEST(CameraControls, ReachTheControlsThatTheDeviceHasAndRefuseTheOthers) {
    auto port = usbWebcam();
    const auto values = port->values;
    CameraControls controls(std::move(port));

    EXPECT_FALSE(controls.setFocusPoint());
    EXPECT_FALSE(controls.lockFocus());
    EXPECT_FALSE(controls.setTorch(true));
    EXPECT_FALSE(controls.setExposureTargetBias(1));
    EXPECT_FALSE(values->contains(V4L2_CID_FOCUS_AUTO));

    EXPECT_TRUE(controls.setWhiteBalanceGains({2, 1, 9}));
    EXPECT_EQ(values->at(V4L2_CID_AUTO_WHITE_BALANCE), 0);
    EXPECT_EQ(values->at(V4L2_CID_RED_BALANCE), 500);
    EXPECT_EQ(values->at(V4L2_CID_BLUE_BALANCE), 1000);
    EXPECT_FLOAT_EQ(controls.maxWhiteBalanceGain(), 4);

    EXPECT_TRUE(controls.setCustomExposure(20ms, 100));
    EXPECT_EQ(values->at(V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_MANUAL);
    EXPECT_EQ(values->at(V4L2_CID_EXPOSURE_ABSOLUTE), 200);
    EXPECT_DOUBLE_EQ(controls.currentExif().exposureTime, 0.02);

    EXPECT_TRUE(controls.setZoomFactor(2.5));
    EXPECT_EQ(values->at(V4L2_CID_ZOOM_ABSOLUTE), 250);
    EXPECT_DOUBLE_EQ(controls.maxZoomFactor(), 5);
}

TEST(CameraControls, ApplyWhatWasSetBeforeTheCameraOpenedWhenItOpens) {
    auto port = usbWebcam();
    const auto values = port->values;
    CameraControls controls(std::move(port));
    ASSERT_TRUE(controls.setWhiteBalanceMode(WhiteBalanceMode::Locked));
    ASSERT_TRUE(controls.setExposureMode(ExposureMode::Locked));

    // Another program has put the webcam back to automatic meanwhile.
    values->clear();
    controls.applyAll();
    EXPECT_EQ(values->at(V4L2_CID_AUTO_WHITE_BALANCE), 0);
    EXPECT_EQ(values->at(V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_MANUAL);

    ASSERT_TRUE(controls.setExposureMode(ExposureMode::ContinuousAuto));
    EXPECT_EQ(values->at(V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_APERTURE_PRIORITY);
}

TEST(CameraControls, RefuseEverythingWithoutADeviceFile) {
    CameraControls controls(nullptr);
    EXPECT_FALSE(controls.setWhiteBalanceMode(WhiteBalanceMode::Locked));
    EXPECT_FALSE(controls.setZoomFactor(2));
    EXPECT_FLOAT_EQ(controls.maxWhiteBalanceGain(), 1);
    EXPECT_EQ(controls.currentExif().isoSpeed, 0);
}

} // namespace
} // namespace kestova::gst
