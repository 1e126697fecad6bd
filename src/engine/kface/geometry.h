#pragma once

#include <span>
#include <vector>

namespace kface {

struct Point {
    float x = 0;
    float y = 0;

    bool operator==(const Point&) const = default;
};

using Points = std::vector<Point>;

/// `area`, `size` and `in` count the last column and row in; a crop or a region leaves them out.
struct Rect {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;

    /// Without the last column and row.
    int width() const { return x2 - x1; }
    int height() const { return y2 - y1; }
    bool operator==(const Rect&) const = default;
};

/// What `iou` divides the overlap by.
enum class IouMode { Union, Min };

Point operator-(Point a, Point b);
Points operator*(Point scale, Points points);
Points operator+(Point shift, Points points);
Point mean(std::span<const Point> points);
float distance(Point a, Point b);

/// Each coordinate is truncated.
Rect operator*(float scale, const Rect& rect);
Point lefttop(const Rect& rect);
Point size(const Rect& rect);
float area(const Rect& rect);
float iou(const Rect& a, const Rect& b, IouMode mode);

/// Bounds included. False for a point that is not a number.
bool in(Point point, const Rect& rect);
bool in(const Rect& inner, const Rect& outer);

/// Clips to a picture of w x h.
Rect fit(const Rect& rect, int w, int h);

/// Follows a picture of w x h through a clockwise turn. Only 90 and 270 turn anything.
Rect rotate(const Rect& rect, int w, int h, int angle);

} // namespace kface
