/*
 * Writes hand-made nets to a model file in the caches folder, under a new UUID for each call so
 * that models do not overwrite one another, and turns painted scenes into RGB32 pictures.
 */
#include "support/scenes.h"

#include "engine_service/images.h"
#include "platform/runtime/system_info.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "support/files.h"

namespace kestova::test {

QString modelFileOf(const ModelNets& nets) {
    const Bytes model = writeModelFile(nets);
    return writeFile(joinPath(cachesFolder(), makeUuid()), QByteArrayView(model).toByteArray());
}

QImage pictureOf(const FaceScene& scene) {
    return lynra_imageWithLYFrame(paint(scene)).convertToFormat(QImage::Format_RGB32);
}

QImage pictureOf(const CardScene& scene) {
    return lynra_imageWithLYFrame(paint(scene)).convertToFormat(QImage::Format_RGB32);
}

} // namespace kestova::test
