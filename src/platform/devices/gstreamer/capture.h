#pragma once

#include "platform/devices/camera_device.h"
#include "platform/devices/gstreamer/gst.h"
#include "platform/devices/gstreamer/video_format.h"
#include "platform/devices/system_camera.h"

namespace kestova::gst {

struct CaptureRequest {
    /// The `VideoSource::key` of the camera, looked up when the capture starts; empty for the
    /// default camera.
    QString key;
    /// The size of every frame that reaches the sink.
    QSize frameSize;
    CameraDevice::FrameSink sink;
    std::function<FrameExif()> exif;
    /// Runs once the camera is open, before its first frame. May be empty.
    Work opened;
    /// Runs once if the camera vanishes or fails; no frame follows. May be empty.
    Work lost;
    CameraWatchLimits watch;
};

/// Streams one camera as BGRA frames of `frameSize`, at most `kCameraFramesPerSecond` of them, for
/// as long as the feed is held: the middle of each picture, cut to the frame's shape, scaled and
/// converted in one pass. Every frame is written into memory of its own while GStreamer still
/// lends the picture, so a source that takes its buffers back harms no frame. The camera is looked
/// up, and its pipeline built, watched and torn down, on a thread of its own: dropping the feed
/// only tells that thread, and never waits for it. A camera that is not listed, or that sends no
/// frame within `watch.firstFrame` of the start, is lost.
[[nodiscard]] Feed startCapture(CaptureRequest request);

} // namespace kestova::gst
