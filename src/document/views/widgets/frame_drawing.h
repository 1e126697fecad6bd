#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>

class QPainter;

// The shapes that the document frames share.
namespace kestova {

inline constexpr double kDocFrameRadius = 12;
/// How far a corner mark reaches along each edge: its arc, and a straight stub.
inline constexpr double kDocCornerReach = kDocFrameRadius + 10;

QPainterPath roundedFramePath(const QRectF& frame);
/// The four corner marks.
QPainterPath cornerPathWithFrameRect(const QRectF& frame);

/// Fills all of `bounds` but `hole`.
void paintSurround(QPainter& painter, const QRectF& bounds, const QPainterPath& hole,
                   const QColor& color);
void paintLine(QPainter& painter, const QPainterPath& path, const QColor& color, double width,
               Qt::PenCapStyle cap = Qt::FlatCap);
/// Over the whole width of `bounds` and centred, as the preview shows it. Null paints nothing.
void paintStillPicture(QPainter& painter, const QRectF& bounds, const QImage& image);

} // namespace kestova
