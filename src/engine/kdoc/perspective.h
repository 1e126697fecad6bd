#pragma once

#include "platform/pixels/pixel_view.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kdoc {

/// x and y of the top-left, top-right, bottom-right and bottom-left corners.
using Quad = std::array<float, 8>;

/// A 3 x 3 matrix in row order, whose last value is 1.
using Perspective = std::array<double, 9>;

/// The transform that takes each point of `from` to its point of `to`. Nothing when the points do
/// not determine one.
std::optional<Perspective> getPerspectiveTransform(const Quad& from, const Quad& to);

/// Writes width x height packed pixels. `toSource` takes each to its position in the source; one
/// that has no right or no lower neighbour there is black.
void warpPerspective(const kestova::PixelView& source, std::uint8_t* target, int width, int height,
                     const Perspective& toSource);

} // namespace kdoc
