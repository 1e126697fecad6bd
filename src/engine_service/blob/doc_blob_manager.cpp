#include "engine_service/blob/doc_blob_manager.h"

#include "core/util/utils.h"
#include "engine_service/images.h"
#include "platform/runtime/values.h"

#include <algorithm>

namespace kestova {
namespace {

constexpr QLatin1StringView kDocMetaVersion{"1"};

/// On every side of the region, as a share of its size.
constexpr double kMargin = 0.25;

/// The width is bounded by the picture's short side and the height by its long one.
QRectF widenedRegion(const QRectF& roi, const QSize& picture) {
    const double shortSide = std::min(picture.width(), picture.height());
    const double longSide = std::max(picture.width(), picture.height());
    const QSizeF widened = roi.size() * (1 + 2 * kMargin);
    return {std::max(0.0, roi.x() - kMargin * roi.width()),
            std::max(0.0, roi.y() - kMargin * roi.height()), std::min(shortSide, widened.width()),
            std::min(longSide, widened.height())};
}

/// `crop`, or the whole frame when it is empty, cut to the camera's picture where that does not
/// fill the frame. A region wholly outside it leaves the whole picture.
QRectF withinPicture(const QRectF& crop, const QRectF& picture, const QSize& frame) {
    if (picture.isEmpty()) {
        return crop;
    }
    const bool isCropped = crop.width() >= 1 && crop.height() >= 1;
    const QRectF inside = (isCropped ? crop : QRectF(QPointF(), frame)).intersected(picture);
    return inside.isEmpty() ? picture : inside;
}

/// From a fraction of the picture's side to a pixel of the output, which shows `length` pixels
/// from `start`. The single precision shows in the points that the server gets.
qint64 mapCoordinate(float fraction, double start, double length, int side, int outputSide) {
    const auto startFraction = static_cast<float>(start / side);
    const auto lengthFraction = static_cast<float>(length / side);
    const float inCrop = (fraction - startFraction) / lengthFraction;
    return truncateToInteger(static_cast<double>(inCrop) * outputSide);
}

/// `crop` counts in full, also where it overhangs the picture.
std::vector<LynraPoint> mapCorners(const LYQuad& corners, const QRectF& crop, const QSize& picture,
                                   const QSize& output) {
    const bool isCropped = crop.width() >= 1 && crop.height() >= 1;
    const QRectF shown = isCropped ? crop : QRectF(QPointF(), picture);
    std::vector<LynraPoint> points;
    for (std::size_t index = 0; index < corners.size(); index += 2) {
        points.push_back({mapCoordinate(corners[index], shown.x(), shown.width(), picture.width(),
                                        output.width()),
                          mapCoordinate(corners[index + 1], shown.y(), shown.height(),
                                        picture.height(), output.height())});
    }
    return points;
}

QString collectInfoOf(const LynraDocFrame& frame) {
    // The server knows "picSize" as the width squared.
    const qint64 width = frame.image.width();
    return NVXUtils::convertToJSONString(
        QVariantMap{{u"docType"_s, frame.attr.docType},
                    {u"pageNo"_s, frame.attr.page},
                    {u"picSize"_s, static_cast<qint32>(width * width * kBytesPerPixel)}});
}

} // namespace

std::optional<QByteArray> DocBlobManager::generateBlobWithInfo(
    const std::vector<LynraDocFrame>& frames) const {
    if (frames.empty()) {
        return std::nullopt;
    }
    LynraBlob blob{.blobVersion = kBlobFormatVersion};
    for (int index = 0; index < std::ssize(frames); ++index) {
        blob.blobElem.push_back(documentElement(frames[index], index));
    }
    return seal({.version = kDocMetaVersion,
                 .type = kDocBlobType,
                 .collectInfoStr = collectInfoOf(frames.front()),
                 .invtpType = kNormalUpload,
                 .ruxToken = config().ruxToken.value_or(QString())},
                std::move(blob));
}

LynraBlobElem DocBlobManager::documentElement(const LynraDocFrame& frame, int index) const {
    const QRectF crop = withinPicture(widenedRegion(config().roi, frame.image.size()),
                                      config().picture, frame.image.size());
    const ProcessedImage picture = processImage(frame.image, crop);
    LynraDocInfo info{.docType = frame.attr.docType,
                      .pageNo = frame.attr.page,
                      .region = mapCorners(frame.region, crop, frame.image.size(), picture.sz)};
    return LynraBlobElem::blobElemFrom(picture.bytes, frame.attr.docType, frame.attr.subType, index,
                                       {}, std::move(info));
}

void DocBlobManager::addMonitorImage(const QImage& image) {
    const auto index = static_cast<int>(monitorCount());
    LynraBlobElem element = surveillanceElement(image, kDocElementType, index);
    monitorArray_.with([&](auto& elements) { elements.push_back(std::move(element)); });
}

qint64 DocBlobManager::monitorCount() const {
    return monitorArray_.with([](const auto& elements) { return std::ssize(elements); });
}

void DocBlobManager::clearMonitor() {
    monitorArray_.set({});
}

std::optional<QByteArray> DocBlobManager::generateMonitorBlob() const {
    LynraBlob blob{.blobElem = monitorArray_.get()};
    if (blob.blobElem.empty()) {
        return std::nullopt;
    }
    return seal({.type = kDocMonitorBlobType,
                 .invtpType = kMonitorUpload,
                 .ruxToken = config().ruxToken.value_or(QString())},
                std::move(blob));
}

} // namespace kestova
