#pragma once

#include "platform/pixels/pixel_view.h"

#include <cstdint>
#include <span>

namespace CardCenter {

/// The deviation of the Laplacian, in the channel where it is largest: high when sharp.
float getBlurScore(const kestova::PixelView& image);

/// Packed BGR to video-range luma, 16 to 235, for as many pixels as `gray` holds.
void bgr2gray(const std::uint8_t* bgr, std::span<std::uint8_t> gray);

/// The share of the pixels that are brighter than `threshold`.
float getReflectLightRate(std::span<const std::uint8_t> gray, std::uint8_t threshold);

} // namespace CardCenter
