#pragma once

#include "document/config/protocol_model.h"
#include "engine_service/upload_config.h"

#include <QRectF>

namespace kestova {

/// How a session packs its pictures. `roi` is the document's place in a frame and `picture` the
/// camera's, in pixels; an empty picture fills the frame.
LynraUploadConfig docUploadConfig(const OstraKDocProtocolModel& protocol, const QRectF& roi = {},
                                  const QRectF& picture = {});

} // namespace kestova
