#pragma once

#include "platform/pixels/pixel_view.h"

#include <cstdint>

namespace kestova {

/// Scales `source` to width x height packed pixels: half-pixel centres, clamped edges, 11-bit
/// weights and no anti-aliasing. The nets are trained on exactly this arithmetic.
/// An empty source or size writes nothing.
void resizeBilinear(const PixelView& source, int width, int height, std::uint8_t* target);

/// Computes only `window` of the scaled picture, and writes it packed.
void resizeBilinear(const PixelView& source, int width, int height, const PixelWindow& window,
                    std::uint8_t* target);

} // namespace kestova
