#pragma once

#include "engine/kface/geometry.h"
#include "platform/pixels/pixel_view.h"

#include <cstddef>
#include <vector>

namespace CardCenter {

using kface::Point;
/// Top-left, top-right, bottom-right, bottom-left; empty for no card.
using Corners = std::vector<Point>;
using Rect = kestova::PixelWindow;

inline constexpr std::size_t kCornerCount = 4;

struct CardPose {
    /// The top edge's tilt, 0 to 45 degrees.
    float roll = 0;
    /// By how much the top edge is longer than the bottom, and the right than the left.
    float pitch = 0;
    float yaw = 0;
};

/// The corners' box, four pixels wider on each side, on a grid of four and clipped to the image.
/// Its size is negative when the corners lie beyond the image.
Rect getRoiRect(const Corners& corners, int width, int height);

/// Moves the corners outward by `ratio` of their box, and returns their new box.
Rect getExtendRect(Corners& corners, int width, int height, float ratio);

/// Averages the corners' shape around their centroid with the previous `shape`, rewrites the
/// corners to match, and returns the new shape. Without a previous shape the corners stay.
Corners smoothPoints(const Corners& shape, Corners& corners);

/// The smallest movement of a corner, over the card's diagonal; 1 when that cannot be told.
float movePointsScore(const Corners& before, const Corners& after);

/// A half, less the share of the image that the card's box fills.
float getCardDistance(const Corners& corners, int width, int height);

/// The smallest gap between a corner and the image's border, as a share of the image.
float getCardIntegrity(const Corners& corners, int width, int height);

CardPose getCardPose(const Corners& corners);

/// Follows a point, in fractions of its picture, through a counterclockwise turn.
Point rotatePoint(Point point, int rotation);

} // namespace CardCenter
