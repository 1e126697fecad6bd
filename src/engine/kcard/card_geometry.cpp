/*
 * Turns a card's four corners into the boxes and scores that tell how it sits in an image.
 * extent() measures one axis at a time, getRoiRect() joins two such results, and the extended box
 * and the distance score build on that. No state is kept here: the shape that smoothing needs from
 * one frame to the next comes in as an argument and goes out as the result.
 */
#include "engine/kcard/card_geometry.h"

#include "engine/support/numbers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace CardCenter {
namespace {

using kestova::toFloat;
using kestova::truncated;

constexpr int kGrid = 4;
constexpr int kFarAway = 10000;

/// The start and the length of the corners' box along one axis.
std::pair<int, int> extent(const Corners& corners, float Point::*axis, int side) {
    // Corners at 13 and 50 on a side of 100 give a start of 9 / 4 * 4 = 8 and an end of 54 / 4 * 4
    // = 52, so a length of 44. Without corners `low` stays above `high` and the length is
    // negative.
    int low = kFarAway;
    int high = 0;
    for (const Point& corner : corners) {
        low = std::min(low, truncated(corner.*axis));
        high = std::max(high, truncated(corner.*axis));
    }
    const int start = std::max((low - kGrid) / kGrid * kGrid, 0);
    const int end = std::min((high + kGrid) / kGrid * kGrid, side);
    return {start, end - start};
}

} // namespace

Rect getRoiRect(const Corners& corners, int width, int height) {
    const auto [x, boxWidth] = extent(corners, &Point::x, width);
    const auto [y, boxHeight] = extent(corners, &Point::y, height);
    return {x, y, boxWidth, boxHeight};
}

Rect getExtendRect(Corners& corners, int width, int height, float ratio) {
    const Rect box = getRoiRect(corners, width, height);
    const float dx = std::trunc(toFloat(box.width) * ratio);
    const float dy = std::trunc(toFloat(box.height) * ratio);
    // Corner 1 moves down and corner 2 up, so only the left corners make the box taller. The card
    // net is trained on the crops that this gives.
    for (std::size_t k = 0; k < corners.size(); ++k) {
        corners[k].x += k == 1 || k == 2 ? dx : -dx;
        corners[k].y += k == 1 || k == 3 ? dy : -dy;
    }
    // The moved corners may lie outside the image; clipping affects just the box.
    return getRoiRect(corners, width, height);
}

Corners smoothPoints(const Corners& shape, Corners& corners) {
    // Averaging around the current centroid steadies the shape without holding back the card's
    // movement: offsets of -50 and -54 become -52, then go back around the new centroid.
    const Point centroid = kface::mean(corners);
    Corners newShape = Point{-centroid.x, -centroid.y} + corners;
    if (shape.size() != corners.size()) {
        return newShape;
    }
    for (std::size_t k = 0; k < shape.size(); ++k) {
        newShape[k] = {(shape[k].x + newShape[k].x) * 0.5F, (shape[k].y + newShape[k].y) * 0.5F};
    }
    corners = centroid + newShape;
    return newShape;
}

float movePointsScore(const Corners& before, const Corners& after) {
    if (after.size() != kCornerCount || before.size() != after.size()) {
        return 1;
    }
    float smallest = 1000;
    // The corner that moved least decides: movements of 2, 3, 5 and 8 over a diagonal of 200 score
    // 0.01.
    for (std::size_t k = 0; k < after.size(); ++k) {
        smallest = std::min(smallest, distance(before[k], after[k]));
    }
    const float diagonal = distance(after[1], after[3]);
    return diagonal != 0 ? smallest / diagonal : 1;
}

float getCardDistance(const Corners& corners, int width, int height) {
    if (corners.empty()) {
        return 0;
    }
    const Rect box = getRoiRect(corners, width, height);
    // A 200 x 150 box in a 400 x 300 image gives 0.5 - 0.25 = 0.25, and a box that fills the image
    // gives -0.5.
    return 0.5F - toFloat(box.width * box.height) / toFloat(width * height);
}

float getCardIntegrity(const Corners& corners, int width, int height) {
    if (corners.empty()) {
        return 0;
    }
    // A corner outside the image makes the gap, and with it the result, negative.
    float gap = kFarAway;
    for (const Point& corner : corners) {
        gap = std::min(
            {gap, corner.x, toFloat(width) - corner.x, corner.y, toFloat(height) - corner.y});
    }
    return std::min(gap / toFloat(width), gap / toFloat(height));
}

CardPose getCardPose(const Corners& corners) {
    constexpr float kDegreesPerRadian = 57.29583F;
    const float top = distance(corners[0], corners[1]);
    const float right = distance(corners[1], corners[2]);
    const float bottom = distance(corners[2], corners[3]);
    const float left = distance(corners[3], corners[0]);
    const float tilt =
        top != 0 ? std::acos(std::abs(corners[0].x - corners[1].x) / top) * kDegreesPerRadian : 0;
    // Needs four corners. A tilt of 80 degrees is reported as 10, and a top of 110 over a bottom
    // of 100 gives 0.1.
    return {tilt > 45 ? std::abs(90 - tilt) : tilt, top / bottom - 1, right / left - 1};
}

Point rotatePoint(Point point, int rotation) {
    switch (rotation % 360) {
    case 90:
        // The top-right corner (1, 0) lands on the top-left, (0, 0).
        return {point.y, 1 - point.x};
    case 180:
        return {1 - point.x, 1 - point.y};
    case 270:
        return {1 - point.y, point.x};
    default:
        return point;
    }
}

} // namespace CardCenter
