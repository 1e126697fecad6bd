#pragma once

#include <QSize>
#include <QString>

#include <gst/gst.h>

#include <optional>
#include <vector>

namespace kestova::gst {

/// One way that a camera can stream: a picture size, an encoding and the rates it offers there.
struct VideoFormat {
    /// "video/x-raw" or "image/jpeg".
    QString media;
    /// The raw pixel layout, such as "YUY2"; empty for JPEG.
    QString pixels;
    QSize size;
    double maxRate = 0;
    /// The rate at which it streams when asked for the camera's rate exactly.
    bool offersCameraRate = false;

    bool operator==(const VideoFormat&) const = default;
};

/// The formats that `caps` describes and that can be decoded here. Sizes given as ranges are left
/// out: no webcam offers only those.
std::vector<VideoFormat> formatsOf(const GstCaps* caps);

/// Of the fluent formats, the smallest that fills `frame`, or else the one that comes nearest.
/// Raw beats JPEG at the same size, since it costs no decoding. Absent when there is none.
std::optional<VideoFormat> chooseFormat(const std::vector<VideoFormat>& formats, QSize frame);

/// The caps that fix `format`, and the camera's rate where it offers it, else its highest.
GstCaps* capsFixing(const VideoFormat& format);

} // namespace kestova::gst
