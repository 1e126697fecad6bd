#pragma once

#include "models/inspect/inspector.h"

#include <QImage>

namespace kestova {

/// The picture with a card's outline, or a face's landmarks, drawn on it.
QImage drawOverlay(QImage picture, const Finding& finding);

} // namespace kestova
