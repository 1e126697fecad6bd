#pragma once

#include "platform/devices/cameras.h"

#include <chrono>
#include <memory>

namespace kestova {

/// How long a camera that GStreamer opens may keep quiet before it counts as gone.
struct CameraWatchLimits {
    /// From the start to its first frame, the camera's lookup and opening included.
    std::chrono::milliseconds firstFrame = std::chrono::seconds(5);
    /// Between two frames once it streams. Well above any pause of a healthy camera at a fluent
    /// rate, and early enough to tell the user within two seconds.
    std::chrono::milliseconds silence = std::chrono::seconds(1);
};

/// Any thread. Takes effect with the next start; returns the limits it replaced.
CameraWatchLimits setCameraWatchLimits(CameraWatchLimits limits);
CameraWatchLimits cameraWatchLimits();

/// The cameras that GStreamer finds through V4L2 and PipeWire, opened through GStreamer too. A
/// webcam tells no position, so the default one serves both. Access is that of the user to the
/// device files.
std::shared_ptr<CameraSystem> makeSystemCameras();

} // namespace kestova
