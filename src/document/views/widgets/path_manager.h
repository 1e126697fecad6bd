#pragma once

#include "document/views/protocols.h"

#include <QPainterPath>

namespace kestova {

/// Builds the small rounded corner marks of the fancy scan.
class OstraKSVFancyPathManager {
public:
    OstraKSVFancyPathManager() = delete;

    static QPainterPath createPathByRect(const QRectF& rect);
    /// For any quadrilateral. A corner that coincides with a neighbour gets no mark.
    static QPainterPath generatePathByPoints(const DocCorners& points);

    /// False for the zeros that the engine reports in place of a card.
    static bool isRightPoints(const LYQuad& points);

private:
    /// The mark at `corner`, along the sides that lead to its two neighbours.
    static QPainterPath generatePtah(QPointF corner, QPointF withX, QPointF withY);
};

} // namespace kestova
