#include "models/inspect/overlay.h"

#include "engine/kface/landmarks.h"

#include <QPainter>

#include <algorithm>

namespace kestova {

QImage drawOverlay(QImage picture, const Finding& finding) {
    constexpr double kPixelsPerDot = 160;
    const double dot = std::max(2.0, std::min(picture.width(), picture.height()) / kPixelsPerDot);
    const QPolygonF& points = finding.points;

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::green, dot, Qt::SolidLine, Qt::RoundCap));
    // Red marks what tells the order: a face's key points, a card's first corner.
    QPolygonF marked = points.mid(0, 1);
    if (points.size() == kface::kLandmarkCount) {
        painter.drawPoints(points);
        marked = {points[kface::kLeftEyeCentre], points[kface::kRightEyeCentre],
                  points[kface::kNoseTip], points[kface::kLeftMouthCorner],
                  points[kface::kRightMouthCorner]};
    } else {
        painter.drawPolygon(points);
    }
    painter.setPen(QPen(Qt::red, 2 * dot, Qt::SolidLine, Qt::RoundCap));
    painter.drawPoints(marked);
    painter.end();
    return picture;
}

} // namespace kestova
