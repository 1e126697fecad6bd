#pragma once

#include "platform/devices/cameras.h"

#include <memory>

namespace kestova {

/// The cameras that GStreamer finds through V4L2 and PipeWire, opened through GStreamer too. A
/// webcam tells no position, so the default one serves both. Access is that of the user to the
/// device files.
std::shared_ptr<CameraSystem> makeSystemCameras();

} // namespace kestova
