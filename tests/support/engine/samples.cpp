/*
 * Fetches the shipped face model and the sample pictures from the bundle's resources and brings
 * them into the forms that the engine takes.
 */
#include "support/engine/samples.h"

#include "engine/model/net_buffer.h"
#include "engine/model/serializer.h"
#include "platform/runtime/literals.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"

namespace kestova::test {

std::vector<std::uint8_t> shippedModel() {
    // value() throws when the file cannot be read, so a test does not go on with an empty model.
    const QByteArray bytes =
        readFile(MainBundle::resourcePath(u"LynraService.bundle/lynra.face.dat"_s)).value();
    return {bytes.begin(), bytes.end()};
}

bool loadShippedAntiSpoofNet(ModelNet& net, int threadCount) {
    // pnet, rnet, landmarks, quality and eye, two blobs each, and one unused blob.
    constexpr int kBlobsBefore = 11;
    ModelEntries entries;
    if (CSerializer::read(shippedModel(), entries) != CSerializer::Result::Success ||
        !entries.contains("kface.model")) {
        return false;
    }
    NetBuffer buffer(entries.at("kface.model"));
    // The blobs carry no names here and are reached in sequence: 5 nets of 2 blobs and 1 unused
    // make 11 to pass over. The next two are the structure and the weights, in that order.
    for (int blob = 0; blob < kBlobsBefore; ++blob) {
        buffer.parse();
    }
    const std::optional<ByteView> structure = buffer.parse();
    const std::optional<ByteView> weights = buffer.parse();
    return structure && weights && net.loadStructure(*structure, threadCount) &&
           net.loadWeights(*weights);
}

QString samplePath(const QString& name) {
    return MainBundle::resourcePath("samples/"_L1 + name);
}

LYFrame frameOf(const QImage& picture) {
    // On a little-endian machine RGB32 lies in memory as blue, green, red, alpha, which matches
    // the BGRA below. These pixels die on return, so the frame needs its own copy.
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
