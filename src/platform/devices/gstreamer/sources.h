#pragma once

#include "platform/devices/gstreamer/gst.h"
#include "platform/devices/gstreamer/video_format.h"

#include <QString>

#include <optional>
#include <vector>

namespace kestova::gst {

/// A camera as GStreamer's device monitor lists it, through V4L2 or PipeWire.
struct VideoSource {
    Device device;
    QString name;
    /// What tells this camera from the others, and from itself once it is plugged in again.
    QString key;
    /// The device file whose controls it has, where it is a V4L2 camera.
    std::optional<QString> controlsPath;
    std::vector<VideoFormat> formats;
};

/// Whether this machine may have a camera at all, told without loading any media library: it has
/// a video device file or a PipeWire session.
bool mayHaveCameras();

/// Any thread. The cameras there are now, in the monitor's order, the default one first. Empty
/// when GStreamer cannot start.
std::vector<VideoSource> listVideoSources();

} // namespace kestova::gst
