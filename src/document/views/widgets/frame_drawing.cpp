/*
 * Makes the paths and paint steps that the document views combine into a frame. The path functions
 * only compute geometry, and the paint functions draw on a painter that the caller has opened.
 * Those that fill or stroke a path leave antialiasing on.
 */
#include "document/views/widgets/frame_drawing.h"

#include "platform/ui/drawing.h"

#include <QPainter>

namespace kestova {
namespace {

/// The mark at `corner`, whose edges leave it along `first` and, clockwise after it, `second`.
QPainterPath cornerMark(QPointF corner, QPointF first, QPointF second, double startDegrees) {
    // For a top left corner at (0, 0): from (0, 22) to (0, 12), round the arc about (12, 12) to
    // (12, 0), and on to (22, 0). `startDegrees` must point from the arc's centre to its `first`
    // end, here 180. connectPath keeps it one unbroken stroke.
    QPainterPath mark(corner + first * kDocCornerReach);
    mark.lineTo(corner + first * kDocFrameRadius);
    mark.connectPath(clockwiseArc(corner + (first + second) * kDocFrameRadius, kDocFrameRadius,
                                  startDegrees, startDegrees + 90));
    mark.lineTo(corner + second * kDocCornerReach);
    return mark;
}

} // namespace

QPainterPath roundedFramePath(const QRectF& frame) {
    QPainterPath path;
    path.addRoundedRect(frame, kDocFrameRadius, kDocFrameRadius);
    return path;
}

QPainterPath cornerPathWithFrameRect(const QRectF& frame) {
    constexpr QPointF kRight(1, 0);
    constexpr QPointF kDown(0, 1);
    QPainterPath path = cornerMark(frame.topLeft(), kDown, kRight, 180);
    // addPath keeps each mark separate, so no line runs from one corner to the next.
    path.addPath(cornerMark(frame.topRight(), -kRight, kDown, 270));
    path.addPath(cornerMark(frame.bottomRight(), -kDown, -kRight, 0));
    path.addPath(cornerMark(frame.bottomLeft(), kRight, -kDown, 90));
    return path;
}

void paintSurround(QPainter& painter, const QRectF& bounds, const QPainterPath& hole,
                   const QColor& color) {
    QPainterPath surround = hole;
    surround.addRect(bounds);
    // A point inside both shapes is crossed twice and stays clear, whichever way the two outlines
    // run.
    surround.setFillRule(Qt::OddEvenFill);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(surround, color);
}

void paintLine(QPainter& painter, const QPainterPath& path, const QColor& color, double width,
               Qt::PenCapStyle cap) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path, QPen(color, width, Qt::SolidLine, cap, Qt::MiterJoin));
}

void paintStillPicture(QPainter& painter, const QRectF& bounds, const QImage& image) {
    // Also guards the division, as a null image has a width of 0.
    if (!image.isNull()) {
        // An image of 1080 by 1920 on bounds of 375 by 812 becomes 375 by 666.7, with about 72.7
        // left above and below.
        const QSizeF size(bounds.width(), bounds.width() * image.height() / image.width());
        drawImage(painter, centeredRect(size, bounds.center()), image, Gravity::Stretch);
    }
}

} // namespace kestova
