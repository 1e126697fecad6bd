#include "engine_service/blob/blob_manager.h"

#include "core/crypto/crypto_manager.h"
#include "engine_service/images.h"
#include "platform/runtime/values.h"
#include "platform/ui/images.h"

#include <algorithm>

namespace kestova {
namespace {

constexpr qint64 kSurveillanceWidth = 160;
constexpr double kSurveillanceQuality = 0.2;
constexpr QLatin1StringView kSurveillanceSubType{"Surveillance"};

QImage cropped(const QImage& image, const QRectF& roi) {
    const QSize size(intValue(roi.width()), intValue(roi.height()));
    if (size == image.size() || size.width() == 0 || size.height() == 0) {
        return image;
    }
    // An origin outside the picture moves in, and the size stays what it was from out there.
    return lynra_getSubImage(image, {std::max(0.0, roi.x()), std::max(0.0, roi.y()),
                                     std::min(roi.width(), image.width() - roi.x()),
                                     std::min(roi.height(), image.height() - roi.y())});
}

} // namespace

BlobManager::BlobManager(LynraUploadConfig config)
    : config_(std::move(config)),
      aesKey_(CCryptoManager::generateToken(CCryptoManager::kKeyTextLength).value_or(QString())) {}

std::optional<QByteArray> BlobManager::getKey() const {
    if (!config_.pubKey || aesKey_.isEmpty()) {
        return std::nullopt;
    }
    return CCryptoManager::RSAEncrypt(aesKey_.toUtf8(), *config_.pubKey);
}

ProcessedImage BlobManager::processImage(const OrientedImage& image, const QRectF& roi) const {
    return processImage(image, config_.desiredWidth.value_or(0),
                        leadingFloat(config_.upload_compress_rate.value_or(QString())), roi);
}

ProcessedImage BlobManager::processImage(const OrientedImage& image, qint64 desiredWidth,
                                         double comressRatio, const QRectF& roi) const {
    // A camera's alpha means nothing, and would darken the picture when it is scaled.
    const QImage opaque = cropped(rotateImage(image), roi).convertToFormat(QImage::Format_RGB32);
    const QImage scaled = lynra_ImageByResizeByDesiredWidth(opaque, desiredWidth);

    ProcessedImage result{encodeJpeg(scaled, comressRatio)};
    if (!result.bytes.isEmpty()) {
        result.sz = scaled.size();
    }
    if (config_.needAES) {
        result.bytes = CCryptoManager::AESEncrypt(result.bytes, aesKey_).value_or(QByteArray());
    }
    return result;
}

QImage BlobManager::rotateImage(const OrientedImage& image) {
    switch (image.orientation) {
    case ImageOrientation::Up:
        return image.pixels;
    case ImageOrientation::Down:
        return turnedClockwise(image.pixels, 180);
    case ImageOrientation::Left:
        return turnedClockwise(image.pixels, -90);
    case ImageOrientation::Right:
        return turnedClockwise(image.pixels, 90);
    default:
        return {};
    }
}

LynraBlobElem BlobManager::surveillanceElement(const QImage& image, const QString& type,
                                               int index) const {
    const ProcessedImage picture =
        processImage(image, kSurveillanceWidth, kSurveillanceQuality, {});
    return LynraBlobElem::blobElemFrom(picture.bytes, type, kSurveillanceSubType, index);
}

std::optional<QByteArray> BlobManager::seal(LynraMeta meta, LynraBlob blob) const {
    meta.serialize = LynraServiceEventSerializePb;
    const auto bytes = LynraUploadContent{std::move(meta), std::move(blob)}.pbSerialize();
    return bytes ? CCryptoManager::AESEncrypt(*bytes, aesKey_) : std::nullopt;
}

} // namespace kestova
