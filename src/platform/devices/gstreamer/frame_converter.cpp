#include "platform/devices/gstreamer/frame_converter.h"

#include "platform/devices/frames.h"

namespace kestova::gst {
namespace {

/// Up to this reduction a frame's pixel is interpolated between its two nearest neighbours each
/// way; beyond it that would skip pixels and make print unreadable, and the filter widens to
/// cover every pixel of the picture.
constexpr int kMaxBilinearReduction = 2;

/// Two taps: the bilinear filter. None: as many as the reduction needs.
guint tapsFor(QSize picture, QSize frame) {
    const bool near = picture.width() <= frame.width() * kMaxBilinearReduction &&
                      picture.height() <= frame.height() * kMaxBilinearReduction;
    return near ? 2U : 0U;
}

/// A frame's memory, seen by GStreamer as a buffer that it neither owns nor frees.
struct WrappedFrame {
    explicit WrappedFrame(QImage& image)
        : buffer(gst_buffer_new_wrapped_full(GstMemoryFlags(0), image.bits(),
                                             gsize(image.sizeInBytes()), 0,
                                             gsize(image.sizeInBytes()), nullptr, nullptr)) {}
    ~WrappedFrame() { gst_buffer_unref(buffer); }
    WrappedFrame(const WrappedFrame&) = delete;
    WrappedFrame& operator=(const WrappedFrame&) = delete;

    GstBuffer* buffer;
};

} // namespace

QImage FrameConverter::convert(GstSample* sample) {
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoFrame picture;
    if (caps == nullptr || buffer == nullptr || !gst_video_info_from_caps(&info, caps) ||
        !gst_video_frame_map(&picture, &info, buffer, GST_MAP_READ)) {
        return {};
    }
    QImage frame = convert(picture);
    gst_video_frame_unmap(&picture);
    return frame;
}

QImage FrameConverter::convert(const GstVideoFrame& picture) {
    GstVideoConverter* converter = converterFor(picture.info);
    QImage frame(frame_, QImage::Format_RGB32);
    if (converter == nullptr || frame.isNull()) {
        return {};
    }
    GstVideoInfo info;
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_BGRA, guint(frame_.width()),
                              guint(frame_.height()));
    // Qt pads no line of 32-bit pixels, and neither does GStreamer.
    Q_ASSERT(GST_VIDEO_INFO_PLANE_STRIDE(&info, 0) == frame.bytesPerLine());
    const WrappedFrame memory(frame);
    GstVideoFrame target;
    if (!gst_video_frame_map(&target, &info, memory.buffer, GST_MAP_WRITE)) {
        return {};
    }
    gst_video_converter_frame(converter, &picture, &target);
    gst_video_frame_unmap(&target);
    return frame;
}

GstVideoConverter* FrameConverter::converterFor(const GstVideoInfo& info) {
    if (converter_ && gst_video_info_is_equal(&info, &pictures_)) {
        return converter_.get();
    }
    converter_.reset();
    const QSize picture(GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info));
    if (picture.isEmpty() || frame_.isEmpty()) {
        return nullptr;
    }
    const QRect middle = frameMiddle(picture, frame_);
    GstVideoInfo frames;
    gst_video_info_set_format(&frames, GST_VIDEO_FORMAT_BGRA, guint(frame_.width()),
                              guint(frame_.height()));
    // Only the pixels change: the converter refuses to change the timing.
    GST_VIDEO_INFO_FPS_N(&frames) = GST_VIDEO_INFO_FPS_N(&info);
    GST_VIDEO_INFO_FPS_D(&frames) = GST_VIDEO_INFO_FPS_D(&info);
    GST_VIDEO_INFO_INTERLACE_MODE(&frames) = GST_VIDEO_INFO_INTERLACE_MODE(&info);
    // One thread, as GStreamer's own converter element has by default: the streaming thread.
    GstStructure* options = gst_structure_new(
        "GstVideoConverter", GST_VIDEO_CONVERTER_OPT_SRC_X, G_TYPE_INT, middle.x(),
        GST_VIDEO_CONVERTER_OPT_SRC_Y, G_TYPE_INT, middle.y(), GST_VIDEO_CONVERTER_OPT_SRC_WIDTH,
        G_TYPE_INT, middle.width(), GST_VIDEO_CONVERTER_OPT_SRC_HEIGHT, G_TYPE_INT, middle.height(),
        GST_VIDEO_CONVERTER_OPT_RESAMPLER_METHOD, GST_TYPE_VIDEO_RESAMPLER_METHOD,
        GST_VIDEO_RESAMPLER_METHOD_LINEAR, GST_VIDEO_CONVERTER_OPT_RESAMPLER_TAPS, G_TYPE_UINT,
        tapsFor(middle.size(), frame_), GST_VIDEO_CONVERTER_OPT_THREADS, G_TYPE_UINT, 1U, nullptr);
    converter_.reset(gst_video_converter_new(const_cast<GstVideoInfo*>(&info), &frames, options));
    pictures_ = info;
    return converter_.get();
}

} // namespace kestova::gst
