#pragma once

#include "platform/devices/camera_device.h"
#include "platform/devices/gstreamer/gst.h"
#include "platform/devices/gstreamer/video_format.h"

namespace kestova::gst {

struct CaptureRequest {
    Device device;
    VideoFormat format;
    /// The size of every frame that reaches the sink.
    QSize frameSize;
    CameraDevice::FrameSink sink;
    std::function<FrameExif()> exif;
    /// Runs once the camera is open, before its first frame. May be empty.
    Work opened;
    /// Runs once if the camera vanishes or fails; no frame follows. May be empty.
    Work lost;
};

/// Streams one camera as BGRA frames, at most `kCameraFramesPerSecond` of them, for as long as the
/// feed is held. Every frame is copied out of the camera's memory while GStreamer still lends it,
/// so a source that takes its buffers back harms no frame. The pipeline is built, watched and torn
/// down on a thread of its own: dropping the feed only tells that thread, and never waits for it.
[[nodiscard]] Feed startCapture(CaptureRequest request);

} // namespace kestova::gst
