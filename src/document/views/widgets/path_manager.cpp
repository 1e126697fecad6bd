/*
 * Builds one path of four separate corner marks, whether the shape starts as a rectangle or as
 * four free points. Each mark is worked out from its corner and the two neighbours, so it follows
 * slanted sides too.
 */
#include "document/views/widgets/path_manager.h"

#include <QLineF>

#include <algorithm>

namespace kestova {
namespace {

// From the corner, along each side.
constexpr double kBendLength = 7;
constexpr double kMarkLength = 10;

// Divides by the side's length, so the side must not be empty. On a side shorter than `distance`
// the point lies beyond its far end.
QPointF pointAlong(const QLineF& side, double distance) {
    return side.pointAt(distance / side.length());
}

} // namespace

QPainterPath OstraKSVFancyPathManager::createPathByRect(const QRectF& rect) {
    return generatePathByPoints(cornersOf(rect));
}

QPainterPath OstraKSVFancyPathManager::generatePathByPoints(const DocCorners& points) {
    const auto& [topLeft, topRight, bottomRight, bottomLeft] = points;
    QPainterPath path = generatePtah(topLeft, topRight, bottomLeft);
    path.addPath(generatePtah(topRight, topLeft, bottomRight));
    path.addPath(generatePtah(bottomRight, bottomLeft, topRight));
    path.addPath(generatePtah(bottomLeft, bottomRight, topLeft));
    return path;
}

QPainterPath OstraKSVFancyPathManager::generatePtah(QPointF corner, QPointF withX, QPointF withY) {
    const QLineF across(corner, withX);
    const QLineF down(corner, withY);
    // Written as a negation so that a length that is not a number also yields an empty path.
    if (!(across.length() > 0 && down.length() > 0)) {
        return {};
    }
    QPainterPath mark(pointAlong(across, kMarkLength));
    mark.lineTo(pointAlong(across, kBendLength));
    // The corner is the control point: the curve leaves one side 7 from it and joins the other 7
    // from it, with straight ends up to 10.
    mark.quadTo(corner, pointAlong(down, kBendLength));
    mark.lineTo(pointAlong(down, kMarkLength));
    return mark;
}

bool OstraKSVFancyPathManager::isRightPoints(const LYQuad& points) {
    return std::ranges::any_of(points, [](float value) { return value > 0; });
}

} // namespace kestova
