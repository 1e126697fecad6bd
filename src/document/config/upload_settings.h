#pragma once

#include "document/config/protocol_model.h"
#include "engine_service/upload_config.h"

#include <QRectF>

namespace kestova {

/// How a session packs its pictures. `roi` is the document's place in a frame, in pixels.
LynraUploadConfig docUploadConfig(const OstraKDocProtocolModel& protocol, const QRectF& roi = {});

} // namespace kestova
