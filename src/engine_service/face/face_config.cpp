#include "engine_service/face/face_config.h"

namespace kestova {
namespace {

constexpr qint64 kDefaultFaceWidth = 480;

std::optional<LynraFaceAlgConfig> algConfigOf(const QVariant& value) {
    const auto dictionary = dictionaryValue(value);
    if (!dictionary) {
        return std::nullopt;
    }
    // A protocol that names no liveness method gets none, not even "NoLiveness".
    LynraFaceAlgConfig config;
    config.liveness_combination.clear();
    config.threshold.clear();
    return NVXLoadFrom(*dictionary, config);
}

} // namespace

LynraFaceUploadConfig::LynraFaceUploadConfig()
    : LynraUploadConfig{.upload_compress_rate = u"0.8"_s, .desiredWidth = kDefaultFaceWidth},
      mode(u"2.0"_s),
      log_classifier(u"1#2"_s),
      collection{u"Pano"_s} {}

LynraFaceUploadConfig::LynraFaceUploadConfig(const QVariantMap& config)
    : LynraUploadConfig{.upload_compress_rate = std::nullopt, .desiredWidth = std::nullopt} {
    NVXLoadFrom(config, *this);
}

LynraFaceConfig::LynraFaceConfig(const QVariantMap& config)
    : algConfig(algConfigOf(config.value(kAlgorithmKey))),
      uploadConfig(config.value(kUploadKey).toMap()),
      ui_type(intValue(config.value(kUiTypeKey))) {}

} // namespace kestova
