#include "support/engine/samples.h"

#include "platform/runtime/literals.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"

namespace kestova::test {

std::vector<std::uint8_t> shippedModel() {
    const QByteArray bytes =
        readFile(MainBundle::resourcePath(u"LynraService.bundle/lynra.face.dat"_s)).value();
    return {bytes.begin(), bytes.end()};
}

QString samplePath(const QString& name) {
    return MainBundle::resourcePath("samples/"_L1 + name);
}

LYFrame frameOf(const QImage& picture) {
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    return {pixels.constBits(),
            pixels.width(),
            pixels.height(),
            0,
            LYFrameFormat::BGRA,
            LYFrameType::Camera,
            true};
}

} // namespace kestova::test
