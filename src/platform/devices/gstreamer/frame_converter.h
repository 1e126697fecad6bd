#pragma once

#include <QImage>
#include <QSize>

#include <gst/video/video.h>

#include <memory>

namespace kestova::gst {

/// Makes frames of one size out of a camera's raw pictures in one pass: the middle of the picture,
/// cut to the frame's shape as `frameMiddle` cuts it, is scaled and turned into BGRA straight into
/// the frame's own memory. What the camera lent is only read, and only during the call.
///
/// One thread at a time: GStreamer's streaming thread.
class FrameConverter {
public:
    explicit FrameConverter(QSize frame) : frame_(frame) {}

    /// A frame of the size asked for, in QImage::Format_RGB32, that owns its pixels. A null image
    /// when the sample holds no raw picture that can be read.
    QImage convert(GstSample* sample);

    /// As `convert`, from a picture already mapped.
    QImage convert(const GstVideoFrame& picture);

private:
    struct ConverterFree {
        void operator()(GstVideoConverter* converter) const { gst_video_converter_free(converter); }
    };

    /// The converter for pictures of `info`, made again only when the camera's caps change.
    GstVideoConverter* converterFor(const GstVideoInfo& info);

    const QSize frame_;
    GstVideoInfo pictures_{};
    std::unique_ptr<GstVideoConverter, ConverterFree> converter_;
};

} // namespace kestova::gst
