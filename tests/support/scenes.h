#pragma once

#include "support/engine/tiny_model.h"

#include <QImage>
#include <QString>

// The hand-made nets and their pictures, in the forms that the layers above the engine take.
namespace kestova::test {

/// Writes a model file among the caches and gives its path.
QString modelFileOf(const ModelNets& nets = tinyNets());

QImage pictureOf(const FaceScene& scene);
QImage pictureOf(const CardScene& scene);

} // namespace kestova::test
