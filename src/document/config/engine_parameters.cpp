#include "document/config/engine_parameters.h"

#include "engine_service/document/doc_alg_config.h"

namespace kestova {
namespace {

constexpr qint64 kDefaultFlashMs = 500;

/// `defaults`, with whatever the entry says about their keys. An invalid default stands for none.
QVariantMap parametersOf(const KSVScanAlgorithm& algorithm, QVariantMap defaults,
                         const QVariantList& corners) {
    defaults.insert(kSubTypeKey, {});
    const QVariantMap entry = algorithm.modelDictionary();
    QVariantMap parameters{{LynraDocAlgConfig::kCornersKey, corners}};
    for (const auto& [key, fallback] : defaults.asKeyValueRange()) {
        if (const QVariant value = entry.value(key, fallback); value.isValid()) {
            parameters.insert(key, value);
        }
    }
    return parameters;
}

QVariantMap docImageDefaults() {
    return {
        {u"distanceMin"_s, 0.1}, {u"distanceMax"_s, 0.4},
        {u"pitchMin"_s, -0.1},   {u"pitchMax"_s, 0.2},
        {u"yawMin"_s, -0.1},     {u"yawMax"_s, 0.1},
        {u"blurMin"_s, 0.6},     {u"integrityMin"_s, 0.01},
        {u"occlusionMin"_s, 0},  {u"reflectionMin"_s, 0},
        {u"shadowMin"_s, 0},     {u"checkFace"_s, LYDocConfig::kFaceUnchecked},
        {u"stackTime"_s, 0},
    };
}

QVariantMap flashImageDefaults() {
    return {
        {u"useFlash"_s, false},        {u"lightSpotMin"_s, 0.05}, {u"lightSpot"_s, 0.2},
        {u"flash"_s, kDefaultFlashMs}, {u"stackTime"_s, 0},
    };
}

} // namespace

bool isDocImage(const KSVScanAlgorithm& algorithm) {
    return algorithm.subType && algorithm.subType->toStdString() == kSubTypeDocImage;
}

QVariantMap edgeScanParameters(const KSVScanAlgorithm& algorithm, const QVariantList& corners,
                               const QRectF& faceRoi) {
    const QVariantMap defaults{
        {u"boundaryThreshold"_s, {}},  {u"thickness"_s, {}},
        {u"faceThreshold"_s, {}},      {u"stackTime"_s, {}},
        {u"flash"_s, kDefaultFlashMs}, {LynraDocAlgConfig::kFaceRoiKey, faceRoi},
    };
    return parametersOf(algorithm, defaults, corners);
}

QVariantMap trackingParameters(const KSVScanAlgorithm& algorithm, const QVariantList& corners) {
    return parametersOf(algorithm,
                        isDocImage(algorithm) ? docImageDefaults() : flashImageDefaults(), corners);
}

} // namespace kestova
