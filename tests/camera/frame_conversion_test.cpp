// The camera's pictures become frames in one pass; the nets must see what they saw when each
// picture was converted whole and then fitted to the frame.

#include "platform/devices/clip_reader.h"
#include "platform/devices/frames.h"
#include "platform/devices/gstreamer/frame_converter.h"
#include "platform/devices/gstreamer/gst.h"
#include "platform/runtime/literals.h"
#include "platform/storage/bundle.h"
#include "support/camera/held_card.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace kestova::gst {
namespace {

// Both frames are upright, while the webcam pictures below are wider than high, so a conversion
// has to fit the picture as well as change its format.
constexpr QSize kFaceFrame{480, 640};
constexpr QSize kDocumentFrame{1080, 1920};

/// A picture in a camera's raw format, as the pipeline lends it.
class RawPicture {
public:
    RawPicture(const QImage& picture, GstVideoFormat format) {
        // On a little-endian machine `Format_RGB32` lies in memory as blue, green, red and a
        // filler byte, which is why the same bytes can be described to GStreamer as BGRA.
        QImage bgra = picture.convertToFormat(QImage::Format_RGB32);
        GstVideoInfo from;
        gst_video_info_set_format(&from, GST_VIDEO_FORMAT_BGRA, guint(bgra.width()),
                                  guint(bgra.height()));
        gst_video_info_set_format(&info_, format, guint(bgra.width()), guint(bgra.height()));
        buffer_ = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&info_), nullptr);
        // Wraps the image's own pixels without copying or owning them, so `bgra` must outlive
        // `source`. At four bytes a pixel the rows have no padding, which matches the layout that
        // `from` describes.
        GstBuffer* source =
            gst_buffer_new_wrapped_full(GstMemoryFlags(0), bgra.bits(), gsize(bgra.sizeInBytes()),
                                        0, gsize(bgra.sizeInBytes()), nullptr, nullptr);
        GstVideoFrame in;
        GstVideoFrame out;
        EXPECT_TRUE(gst_video_frame_map(&in, &from, source, GST_MAP_READ));
        EXPECT_TRUE(gst_video_frame_map(&out, &info_, buffer_, GST_MAP_WRITE));
        GstVideoConverter* converter = gst_video_converter_new(&from, &info_, nullptr);
        gst_video_converter_frame(converter, &in, &out);
        gst_video_converter_free(converter);
        // The write mapping has to end before the buffer is mapped again for reading below.
        gst_video_frame_unmap(&out);
        gst_video_frame_unmap(&in);
        gst_buffer_unref(source);
        // Stays mapped for the object's whole life, so what `frame()` returns is valid only as
        // long as this `RawPicture`.
        EXPECT_TRUE(gst_video_frame_map(&frame_, &info_, buffer_, GST_MAP_READ));
    }
    ~RawPicture() {
        // Unmapped first, as the mapping refers to the buffer that is released next.
        gst_video_frame_unmap(&frame_);
        gst_buffer_unref(buffer_);
    }
    // A copy would unmap and release the same buffer a second time.
    RawPicture(const RawPicture&) = delete;
    RawPicture& operator=(const RawPicture&) = delete;

    const GstVideoFrame& frame() const { return frame_; }

    /// The whole picture in BGRA, as GStreamer's converter element gives it by default.
    QImage wholeInBgra() const {
        QImage image(GST_VIDEO_INFO_WIDTH(&info_), GST_VIDEO_INFO_HEIGHT(&info_),
                     QImage::Format_RGB32);
        GstVideoInfo to;
        gst_video_info_set_format(&to, GST_VIDEO_FORMAT_BGRA, guint(image.width()),
                                  guint(image.height()));
        // GStreamer writes straight into the pixels of `image`, so nothing needs copying
        // afterwards, but the mapping and the buffer must be gone before the image is returned.
        GstBuffer* target =
            gst_buffer_new_wrapped_full(GstMemoryFlags(0), image.bits(), gsize(image.sizeInBytes()),
                                        0, gsize(image.sizeInBytes()), nullptr, nullptr);
        GstVideoFrame out;
        EXPECT_TRUE(gst_video_frame_map(&out, &to, target, GST_MAP_WRITE));
        GstVideoConverter* converter =
            gst_video_converter_new(const_cast<GstVideoInfo*>(&info_), &to, nullptr);
        // The cast above is there because the GStreamer call takes a non-const pointer. With no
        // options given, the converter works with its defaults, and those set the reference for
        // the comparison.
        gst_video_converter_frame(converter, &frame_, &out);
        gst_video_converter_free(converter);
        gst_video_frame_unmap(&out);
        gst_buffer_unref(target);
        return image;
    }

private:
    GstVideoInfo info_{};
    GstBuffer* buffer_ = nullptr;
    GstVideoFrame frame_{};
};

/// The mean of the absolute differences of the two images' colour levels.
double meanDifference(const QImage& one, const QImage& other) {
    double sum = 0;
    // Walks both images by the size of `one`, so `other` must be at least as large and also have
    // four bytes a pixel. The tests assert the frame's size before they call this.
    for (int y = 0; y < one.height(); ++y) {
        const auto* a = one.constScanLine(y);
        const auto* b = other.constScanLine(y);
        for (int x = 0; x < one.width() * 4; x += 4) {
            // Leaves out the fourth byte, which carries no colour and would only dilute the mean.
            for (int channel = 0; channel < 3; ++channel) {
                sum += std::abs(int(a[x + channel]) - int(b[x + channel]));
            }
        }
    }
    // For two pixels that differ by 6 in a single channel this is 6 / (3 * 2 * 1) = 1.0, which
    // just meets the limit used below.
    return sum / (3.0 * one.width() * one.height());
}

QImage sampleFace() {
    const auto clip = ClipReader::open(MainBundle::resourcePath(u"samples/face.mp4"_s));
    // Does not stop the test: a clip that fails to open is recorded as a failure, and a null image
    // is returned instead of following a null pointer.
    EXPECT_TRUE(clip);
    return clip ? clip->nextFrame() : QImage();
}

QImage sampleCard(const QString& side, QSize picture) {
    return test::cardHeldUp(QImage(MainBundle::resourcePath(u"samples/"_s + side)), picture, 0.8);
}

TEST(FrameConverter, GivesTheFramesThatTheWholePictureFittedToTheFrameGave) {
    ASSERT_TRUE(initialize());
    struct Case {
        const char* what;
        QImage picture;
        GstVideoFormat format;
        QSize frame;
    };
    const QImage face = sampleFace();
    const QImage front = sampleCard(u"card_front.jpg"_s, {1920, 1080});
    // Mixes packed (YUY2), planar (I420) and semi-planar (NV12) pictures with face, band and
    // document frames, so that both the reading of each layout and the fitting are covered.
    const Case cases[] = {
        {"a face from a 640x480 webcam", fitToFrame(face, {640, 480}), GST_VIDEO_FORMAT_YUY2,
         kFaceFrame},
        {"a face from a 1080p webcam", fitToFrame(face, {1920, 1080}), GST_VIDEO_FORMAT_YUY2,
         kFaceFrame},
        {"a card's band", front, GST_VIDEO_FORMAT_YUY2, wideBandSize({1920, 1080}, kDocumentFrame)},
        {"a card's band from decoded JPEG", sampleCard(u"card_back.jpg"_s, {1280, 720}),
         GST_VIDEO_FORMAT_I420, wideBandSize({1280, 720}, kDocumentFrame)},
        {"a card cut to a document frame", front, GST_VIDEO_FORMAT_NV12, kDocumentFrame},
        {"a 4K card for a face frame", sampleCard(u"card_front.jpg"_s, {3840, 2160}),
         GST_VIDEO_FORMAT_YUY2, kFaceFrame},
    };
    for (const Case& each : cases) {
        // Adds the case's name to a failure, since the assertions are the same for each of them.
        SCOPED_TRACE(each.what);
        const RawPicture raw(each.picture, each.format);
        FrameConverter converter(each.frame);
        const QImage frame = converter.convert(raw.frame());
        ASSERT_EQ(frame.size(), each.frame);
        ASSERT_EQ(frame.format(), QImage::Format_RGB32);
        // The reference is made from the raw picture and not from `each.picture`. What was lost in
        // turning the sample into the camera's format is then in both images, and only the two
        // ways of converting are compared.
        const double difference = meanDifference(frame, fitToFrame(raw.wholeInBgra(), each.frame));
        // On average one level out of 256 per channel, which leaves room for rounding but not for
        // a shifted or differently cropped picture.
        EXPECT_LE(difference, 1.0);
        testing::Test::RecordProperty(each.what, QByteArray::number(difference, 'f', 3).data());
    }
}

TEST(FrameConverter, FollowsTheCameraWhenItsPicturesChange) {
    ASSERT_TRUE(initialize());
    const QSize band = wideBandSize({1920, 1080}, kDocumentFrame);
    // One converter serves all three pictures, so anything it keeps for a picture size must be
    // renewed when the size changes.
    FrameConverter converter(band);
    // Going back to the first size also catches a converter that adapts once and then stays with
    // 1280x720. Both sizes are 16:9, so the one band fits them alike.
    for (const QSize size : {QSize(1920, 1080), QSize(1280, 720), QSize(1920, 1080)}) {
        const RawPicture raw(sampleCard(u"card_front.jpg"_s, size), GST_VIDEO_FORMAT_YUY2);
        const QImage frame = converter.convert(raw.frame());
        ASSERT_EQ(frame.size(), band);
        EXPECT_LE(meanDifference(frame, fitToFrame(raw.wholeInBgra(), band)), 1.0)
            << size.width() << "x" << size.height();
    }
}

} // namespace
} // namespace kestova::gst
