#include "engine_service/images.h"

#include <QTransform>

#include <algorithm>

namespace kestova {
namespace {

enum class RotationCode { CounterClockwise = 1, FlipVertically = 2, Clockwise = 3 };

} // namespace

QImage asBgra(const QImage& image) {
    const bool isBgra = image.format() == QImage::Format_RGB32 ||
                        image.format() == QImage::Format_ARGB32 ||
                        image.format() == QImage::Format_ARGB32_Premultiplied;
    return isBgra ? image : image.convertToFormat(QImage::Format_RGB32);
}

QImage lynra_getSubImage(const QImage& image, const QRectF& rect) {
    // QImage::copy would pad what lies outside, and take an empty rectangle for the whole image.
    const QRectF inside = rect.isValid() ? rect.intersected(image.rect()) : QRectF();
    return inside.isEmpty() ? QImage() : image.copy(inside.toAlignedRect());
}

QImage lynra_ImageByResizeByDesiredWidth(const QImage& image, qint64 width) {
    if (width <= 0 || width >= image.width()) {
        return image;
    }
    const qint64 height = image.height() * width / image.width();
    return image.scaled(static_cast<int>(width), static_cast<int>(height), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

QImage copyOfFrame(const LYFrame& frame, int width) {
    if (!frame.isUsable() || frame.format != LYFrameFormat::BGRA) {
        return {};
    }
    const QImage view(static_cast<const uchar*>(frame.data), std::min(width, frame.width),
                      frame.height, qsizetype{frame.width} * kBytesPerPixel, QImage::Format_ARGB32);
    return view.copy();
}

QImage lynra_imageWithLYFrame(const LYFrame& frame) {
    QImage image = copyOfFrame(frame, frame.width);
    switch (RotationCode{frame.rotation}) {
    case RotationCode::CounterClockwise:
        return turnedClockwise(image, -90);
    case RotationCode::FlipVertically:
        return image.mirrored();
    case RotationCode::Clockwise:
        return turnedClockwise(image, 90);
    default:
        return image;
    }
}

QImage turnedClockwise(const QImage& image, int degrees) {
    return image.transformed(QTransform().rotate(degrees));
}

} // namespace kestova
