#pragma once

#include "engine/records/frame.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace kestova::test {

std::vector<std::uint8_t> shippedModel();

/// A file of resources/samples.
QString samplePath(const QString& name);

/// An upright camera frame that owns a copy of the picture.
LYFrame frameOf(const QImage& picture);

} // namespace kestova::test
