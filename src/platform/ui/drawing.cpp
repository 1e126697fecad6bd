/*
 * Works out where a picture lies in a frame and draws it there, either as a rectangle or as the
 * filling of a path. placedRect makes the placement for both: drawImage calls it itself, while
 * fillWithImage takes the finished rectangle from its caller. Painter state changed on the way is
 * restored before returning.
 */
#include "platform/ui/drawing.h"

#include <QPainter>

namespace kestova {
namespace {

/// Beyond this reduction, the painter's bilinear filter skips pixels and thin lines break up.
constexpr double kMaxBilinearReduction = 2;
/// Larger pictures are photographs, which bear that and would take too long to filter.
constexpr int kMaxArtworkSide = 512;

QImage reducedArtwork(const QImage& image, QSizeF devicePixels) {
    const bool artwork = std::max(image.width(), image.height()) <= kMaxArtworkSide;
    // An image 100 wide is left to the painter at 60 device pixels, as 100 < 120, but is scaled
    // here at 40.
    if (!artwork || image.width() < devicePixels.width() * kMaxBilinearReduction) {
        return image;
    }
    // A tiny target may round to 0, for which scaled() would return a null image.
    return image.scaled(devicePixels.toSize().expandedTo({1, 1}), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

} // namespace

QRectF centeredRect(QSizeF size, QPointF center) {
    return {center - QPointF(size.width(), size.height()) / 2, size};
}

QRectF placedRect(QSizeF size, const QRectF& frame, Gravity gravity) {
    if (gravity == Gravity::Stretch) {
        return frame;
    }
    const auto mode =
        gravity == Gravity::AspectFit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding;
    return centeredRect(size.scaled(frame.size(), mode), frame.center());
}

void drawImage(QPainter& painter, const QRectF& frame, const QImage& image, Gravity gravity) {
    if (image.isNull() || frame.isEmpty()) {
        return;
    }
    const QRectF placed = placedRect(image.size(), frame, gravity);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Only this mode places the picture beyond the frame.
    if (gravity == Gravity::AspectFill) {
        painter.setClipRect(frame, Qt::IntersectClip);
    }
    // The reduction is judged in device pixels: 20 logical units are 40 pixels at a ratio of 2.
    painter.drawImage(placed,
                      reducedArtwork(image, placed.size() * painter.device()->devicePixelRatio()));
    painter.restore();
}

void fillWithImage(QPainter& painter, const QPainterPath& shape, const QImage& image,
                   const QRectF& placed) {
    if (image.isNull()) {
        return;
    }
    // A texture brush honours the image's device pixel ratio: 200 pixels at ratio 2 span 100
    // units, so a placed width of 50 needs a scale of 0.5.
    const QSizeF size = image.deviceIndependentSize();
    QBrush brush(image);
    // Points are scaled first and then moved, so the offset itself is not scaled.
    brush.setTransform(QTransform::fromTranslate(placed.x(), placed.y())
                           .scale(placed.width() / size.width(), placed.height() / size.height()));
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.fillPath(shape, brush);
    painter.restore();
}

QPainterPath clockwiseArc(QPointF center, double radius, double startDegrees, double endDegrees) {
    const QRectF circle = centeredRect({2 * radius, 2 * radius}, center);
    QPainterPath path;
    path.arcMoveTo(circle, -startDegrees);
    // QPainterPath counts counterclockwise, hence the signs: 0 to 90 becomes a sweep of -90, which
    // ends at six o'clock.
    path.arcTo(circle, -startDegrees, startDegrees - endDegrees);
    return path;
}

} // namespace kestova
