#pragma once

#include "platform/pixels/pixel_view.h"

#include <array>
#include <cstdint>

namespace kestova {

/// The two rows of a 2 x 3 matrix that takes a target position to a source position.
using AffineMap = std::array<float, 6>;

/// Writes `width` x `height` packed pixels of the source's channel count: at each target position
/// the bilinear sample of `sampleBilinear` at `toSource` of it, or, where that has no sample, the
/// source pixel nearest to it. Nothing when the source is empty. Eight pixels at a time where the
/// processor has AVX2, with the bytes of `warpAffinePlain`.
void warpAffine(const PixelView& source, const AffineMap& toSource, int width, int height,
                std::uint8_t* target);

/// The same, one pixel at a time, on any processor: what the vector path must give.
void warpAffinePlain(const PixelView& source, const AffineMap& toSource, int width, int height,
                     std::uint8_t* target);

} // namespace kestova
