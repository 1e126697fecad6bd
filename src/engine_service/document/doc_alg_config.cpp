/*
 * Translates a loosely typed parameter map into the typed configuration of the document engine. A
 * few fields have conversions of their own; the rest run through two tables that pair a map key
 * with a member pointer. Each call builds a new configuration and leaves the source unchanged.
 */
#include "engine_service/document/doc_alg_config.h"

#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"
#include "platform/storage/files.h"

#include <QDir>
#include <QRectF>

namespace kestova {
namespace {

// One row is enough to add a float parameter: `engineConfig` looks the name up in the map and
// writes through the member pointer.
constexpr std::pair<QLatin1StringView, float LYDocConfig::*> kFloatParameters[] = {
    {"boundaryThreshold"_L1, &LYDocConfig::boundaryThreshold},
    {"blurMin"_L1, &LYDocConfig::blurMin},
    {"reflectionMin"_L1, &LYDocConfig::reflectionMin},
    {"occlusionMin"_L1, &LYDocConfig::occlusionMin},
    {"shadowMin"_L1, &LYDocConfig::shadowMin},
    {"integrityMin"_L1, &LYDocConfig::integrityMin},
    {"distanceMax"_L1, &LYDocConfig::distanceMax},
    {"distanceMin"_L1, &LYDocConfig::distanceMin},
    {"pitchMax"_L1, &LYDocConfig::pitchMax},
    {"pitchMin"_L1, &LYDocConfig::pitchMin},
    {"yawMax"_L1, &LYDocConfig::yawMax},
    {"yawMin"_L1, &LYDocConfig::yawMin},
    {"lightSpot"_L1, &LYDocConfig::lightSpot},
    {"lightSpotMin"_L1, &LYDocConfig::lightSpotMin},
};

// Kept apart from the floats because a member pointer fixes the type of its field.
constexpr std::pair<QLatin1StringView, std::int32_t LYDocConfig::*> kIntegerParameters[] = {
    {"thickness"_L1, &LYDocConfig::thickness},
    {"flash"_L1, &LYDocConfig::flash},
    {"stackTime"_L1, &LYDocConfig::stackTime},
    {"checkFace"_L1, &LYDocConfig::checkFace},
};

/// What a short list lacks is 0.
LYQuad quadOf(const QVariant& value) {
    // A value that is no list counts as an empty one and gives all zeros.
    const QVariantList numbers = listValue(value).value_or(QVariantList());
    LYQuad quad{};
    // The quad's size sets the loop, so surplus numbers are ignored. Past the end of the list,
    // `value` returns an invalid variant instead of failing: 0.1, 0.2 gives these two and then
    // zeros.
    for (qsizetype index = 0; index < std::ssize(quad); ++index) {
        quad[index] = floatValue(numbers.value(index));
    }
    return quad;
}

// The engine's record takes edges where QRectF holds a position and a size: left 0.25 with width
// 0.5 gives right 0.75.
LYFRect edgesOf(const QRectF& rect) {
    return {static_cast<float>(rect.left()), static_cast<float>(rect.top()),
            static_cast<float>(rect.right()), static_cast<float>(rect.bottom())};
}

} // namespace

LYDocConfig LynraDocAlgConfig::engineConfig() const {
    LYDocConfig config;
    config.docType = docType.toStdString();
    config.subType = textValue(algParam.value(u"subType"_s)).value_or(QString()).toStdString();
    config.pageNo = static_cast<std::int32_t>(pageNo);
    config.captureMode = LYCaptureMode{captureMode.value_or(0)};
    // Read as an integer, although the engine holds a float: 0.9 gives 0.
    config.faceThreshold = static_cast<float>(intValue(algParam.value(u"faceThreshold"_s)));
    config.corners = quadOf(algParam.value(kCornersKey));
    // Without this key the variant converts to a null rectangle, so all four edges are 0.
    config.faceroi = edgesOf(algParam.value(kFaceRoiKey).toRectF());
    // Taken from the user's home directory; the parameter map cannot change it.
    config.documentsPath = joinPath(QDir::homePath(), u"Documents"_s).toStdString();
    for (const auto& [name, parameter] : kFloatParameters) {
        config.*parameter = floatValue(algParam.value(name));
    }
    for (const auto& [name, parameter] : kIntegerParameters) {
        config.*parameter = intValue(algParam.value(name));
    }
    return config;
}

} // namespace kestova
