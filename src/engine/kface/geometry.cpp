/*
 * Does the arithmetic on points and pixel rectangles that the detector and the face share.
 * Rectangles include both corners, so size adds 1, and area and iou build on it: 10..29 is 20
 * pixels wide. Scaling a rectangle drops fractions, while points keep theirs.
 */
#include "engine/kface/geometry.h"

#include "engine/support/numbers.h"

#include <algorithm>
#include <cmath>

namespace kface {

using kestova::toFloat;
using kestova::truncated;

Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}

Points operator*(Point scale, Points points) {
    for (Point& point : points) {
        point = {scale.x * point.x, scale.y * point.y};
    }
    return points;
}

Points operator+(Point shift, Points points) {
    for (Point& point : points) {
        point = {shift.x + point.x, shift.y + point.y};
    }
    return points;
}

// Needs at least one point; an empty span divides 0 by 0 and gives NaN.
Point mean(std::span<const Point> points) {
    Point sum;
    for (const Point& point : points) {
        sum = {sum.x + point.x, sum.y + point.y};
    }
    const auto count = static_cast<float>(points.size());
    return {sum.x / count, sum.y / count};
}

float distance(Point a, Point b) {
    const Point d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

Rect operator*(float scale, const Rect& rect) {
    const auto scaled = [scale](int value) { return truncated(toFloat(value) * scale); };
    return {scaled(rect.x1), scaled(rect.y1), scaled(rect.x2), scaled(rect.y2)};
}

Point lefttop(const Rect& rect) {
    return {toFloat(rect.x1), toFloat(rect.y1)};
}

Point size(const Rect& rect) {
    return {toFloat(rect.width() + 1), toFloat(rect.height() + 1)};
}

float area(const Rect& rect) {
    const Point sides = size(rect);
    return sides.x * sides.y;
}

float iou(const Rect& a, const Rect& b, IouMode mode) {
    const Point common = size(
        {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)});
    // Clamped one by one, since two negative sides of separate boxes would multiply to a positive
    // overlap. For 0..9 and 5..14 on the same 10 rows, Union gives 50 / 150 and the other mode 50
    // / 100.
    const float overlap = std::max(0.0F, common.x) * std::max(0.0F, common.y);
    return overlap /
           (mode == IouMode::Union ? area(a) + area(b) - overlap : std::min(area(a), area(b)));
}

bool in(Point point, const Rect& rect) {
    return point.x >= toFloat(rect.x1) && point.x <= toFloat(rect.x2) &&
           point.y >= toFloat(rect.y1) && point.y <= toFloat(rect.y2);
}

bool in(const Rect& inner, const Rect& outer) {
    return inner.x1 <= inner.x2 && inner.x1 >= outer.x1 && inner.x2 <= outer.x2 &&
           inner.y1 <= inner.y2 && inner.y1 >= outer.y1 && inner.y2 <= outer.y2;
}

Rect fit(const Rect& rect, int w, int h) {
    return {std::max(rect.x1, 0), std::max(rect.y1, 0), std::min(rect.x2, w), std::min(rect.y2, h)};
}

Rect rotate(const Rect& rect, int w, int h, int angle) {
    if (angle == 90) {
        // The old bottom edge becomes the new left one, which keeps x1 <= x2. In a 640 x 480
        // picture, (100, 50, 199, 149) becomes (330, 100, 429, 199).
        return {h - 1 - rect.y2, rect.x1, h - 1 - rect.y1, rect.x2};
    }
    if (angle == 270) {
        return {rect.y1, w - 1 - rect.x2, rect.y2, w - 1 - rect.x1};
    }
    return rect;
}

} // namespace kface
