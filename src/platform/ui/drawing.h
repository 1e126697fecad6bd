#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace kestova {

/// How a picture is placed in a frame of another shape.
enum class Gravity {
    Stretch,
    /// All of the picture, centred, with margins.
    AspectFit,
    /// All of the frame; the picture is centred and cut.
    AspectFill,
};

QRectF centeredRect(QSizeF size, QPointF center);

/// Where a picture of `size` goes. With `AspectFill` that reaches beyond `frame`.
QRectF placedRect(QSizeF size, const QRectF& frame, Gravity gravity);

/// Draws smoothly and never outside `frame`. A null image draws nothing.
void drawImage(QPainter& painter, const QRectF& frame, const QImage& image,
               Gravity gravity = Gravity::AspectFit);

/// Fills `shape`, with smooth edges, with the picture as it lies when it is drawn into `placed`.
void fillWithImage(QPainter& painter, const QPainterPath& shape, const QImage& image,
                   const QRectF& placed);

/// In degrees.
inline constexpr double kFullTurn = 360;

/// Angles are degrees clockwise from three o'clock, unlike those of QPainterPath.
QPainterPath clockwiseArc(QPointF center, double radius, double startDegrees, double endDegrees);

} // namespace kestova
