#pragma once

#include "engine/records/face_config.h"
#include "engine_service/face/face_config.h"

namespace kestova {

/// The server's settings as the face engine takes them. List entries of a wrong type are skipped.
LYConfig engineConfigOf(const LynraFaceConfig& faceConfig);

} // namespace kestova
