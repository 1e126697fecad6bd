/*
 * Packs a face capture into a blob: pictures and side files become elements, and the inherited
 * `seal` joins them with the metadata into the bytes that are returned. The best frame's element
 * also carries a face rectangle, turned from fractions into pixels of the processed picture. The
 * methods are const and keep no state of their own between calls, so what varies comes from the
 * arguments and the configuration given at construction.
 */
#include "engine_service/blob/face_blob_manager.h"

#include "core/util/utils.h"
#include "platform/runtime/values.h"
#include "platform/storage/files.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kVideoSubType{"mp4Video"};
constexpr QLatin1StringView kSideFileSubType{"extInfo"};

// The element type is the same as that of the pictures, so `subType` is what tells a movie or a
// side file from a picture.
LynraBlobElem fileElement(const QString& path, const QString& subType) {
    return {.type = kFaceElementType,
            .subType = subType,
            .content = readFile(path).value_or(QByteArray())};
}

LynraRect pixelRectOf(const LynraFaceRegion& region, const QSizeF& size) {
    return {truncateToInteger(size.width() * region.left),
            truncateToInteger(size.height() * region.top),
            truncateToInteger(size.width() * region.right),
            truncateToInteger(size.height() * region.bottom)};
}

} // namespace

std::optional<QByteArray> FaceBlobManager::generateBlob(const LynraFaceFrame& frame,
                                                        const std::optional<QString>& withVideo,
                                                        const std::optional<QString>& withExif,
                                                        const QVariantMap& withAlgoResultInfo,
                                                        const QString& withType,
                                                        const QVariantMap& withExtInfo) const {
    // The face element is first whatever follows. With a side file but no movie, the side file
    // moves up to second place, so position alone does not identify it.
    LynraBlob blob{.blobElem = {generateFaceBlobElement(frame)}};
    if (withVideo) {
        blob.blobElem.push_back(fileElement(*withVideo, kVideoSubType));
    }
    if (withExif) {
        blob.blobElem.push_back(fileElement(*withExif, kSideFileSubType));
    }
    // A configuration without a token sends an empty string.
    return seal({.type = kFaceBlobType,
                 .scoreStr = NVXUtils::convertToJSONString(withAlgoResultInfo),
                 .invtpType = withType,
                 .ruxToken = config().ruxToken.value_or(QString()),
                 .extInfoStr = NVXUtils::convertToJSONString(withExtInfo)},
                std::move(blob));
}

std::optional<QByteArray> FaceBlobManager::generateBlob(const LynraFaceFrame& frame,
                                                        const QVariantMap& withAlgoResultInfo,
                                                        const QString& withType,
                                                        const QVariantMap& withExtInfo) const {
    return generateBlob(frame, std::nullopt, std::nullopt, withAlgoResultInfo, withType,
                        withExtInfo);
}

std::optional<QByteArray> FaceBlobManager::dataWithSurveillance(
    const QList<QImage>& images, const QString& ruxToken,
    const std::optional<QVariantMap>& extraInfo) const {
    LynraBlob blob;
    // The position in the list becomes the element's index, from 0. An empty list still goes on to
    // `seal`, with a blob that has no elements.
    for (int index = 0; index < images.size(); ++index) {
        blob.blobElem.push_back(surveillanceElement(images[index], kFaceElementType, index));
    }
    // The token is the caller's here, not the configuration's. Absent extra information gives an
    // empty string, while an empty map would still go through the JSON conversion.
    return seal({.invtpType = kMonitorUpload,
                 .ruxToken = ruxToken,
                 .extInfoStr = extraInfo ? NVXUtils::convertToJSONString(*extraInfo) : QString()},
                std::move(blob));
}

LynraBlobElem FaceBlobManager::generateFaceBlobElement(const LynraFaceFrame& frame) const {
    // The rectangle has to be measured on the processed picture, whose bytes are the ones sent;
    // the size of `frame.image` would be wrong if processing changes it.
    const ProcessedImage picture = processImage(frame.image);
    const LynraFaceInfo face{.rect = pixelRectOf(frame.attr.faceRegion, picture.sz),
                             .points = {},
                             .confidence = frame.attr.confidence,
                             .quality = frame.attr.quality,
                             .feaVersion = kBlobFormatVersion};
    return LynraBlobElem::blobElemFrom(picture.bytes, kFaceElementType, frame.attr.type, 0, {face});
}

} // namespace kestova
