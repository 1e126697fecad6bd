#pragma once

#include "engine/model/model_net.h"
#include "engine/records/frame.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace kestova::test {

std::vector<std::uint8_t> shippedModel();

/// Loads the shipped model's anti-spoof net, to run on `threadCount` threads.
bool loadShippedAntiSpoofNet(ModelNet& net, int threadCount);

/// A file of resources/samples.
QString samplePath(const QString& name);

/// An upright camera frame that owns a copy of the picture.
LYFrame frameOf(const QImage& picture);

} // namespace kestova::test
