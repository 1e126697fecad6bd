#pragma once

#include "platform/devices/cameras.h"

#include <memory>

namespace kestova {

/// The cameras that Qt Multimedia finds. A webcam tells no position, so the default one serves
/// every position that has no camera of its own. Access is that of the user to the device files.
std::shared_ptr<CameraSystem> makeSystemCameras();

} // namespace kestova
