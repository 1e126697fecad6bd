#include "core/capture/image_utils.h"

#include "platform/ui/drawing.h"
#include "platform/ui/images.h"
#include "platform/ui/screen_metrics.h"

#include <QPainter>
#include <QtMath>

namespace kestova {
namespace {

constexpr double kBlurRadius = 10;
constexpr QColor kVeil{255, 255, 255, 51};

QImage transparentImage(QSizeF size, double scale) {
    QImage image(qCeil(size.width() * scale), qCeil(size.height() * scale),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

QImage bioAuth_SubRect(const QImage& image, const QRectF& rect) {
    const QRectF bounds({}, image.deviceIndependentSize());
    if (!rect.isValid() || !bounds.contains(rect)) {
        return {};
    }
    QImage part = transparentImage(rect.size(), 1);
    QPainter painter(&part);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(bounds.translated(-rect.topLeft()), image);
    return part;
}

QImage bioAuth_GaussiamBlur(const QImage& image) {
    QImage frosted = blurred(image, kBlurRadius);
    if (!frosted.isNull()) {
        QPainter(&frosted).fillRect(frosted.rect(), kVeil);
    }
    return frosted;
}

QImage bioAuth_imageWithCMSampleBuffer(const CameraFrame& frame) {
    return frame.image;
}

QImage bioAuth_flip(const QImage& image) {
    return image.mirrored(true, false);
}

QImage scaleToSizeKeepAspect(const QImage& image, QSizeF size) {
    if (image.isNull() || size.isEmpty()) {
        return {};
    }
    QImage fitted = transparentImage(size, screenScale());
    QPainter painter(&fitted);
    drawImage(painter, QRectF({}, size), image, Gravity::AspectFit);
    return fitted;
}

} // namespace kestova
