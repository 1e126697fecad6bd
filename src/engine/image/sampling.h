#pragma once

#include "platform/pixels/pixel_view.h"

#include <cstdint>

namespace kestova {

/// The fraction bits of the fixed-point weights of a bilinear sample.
inline constexpr int kBilinearWeightBits = 11;

/// Writes the bilinear sample at (x, y), with 11-bit weights. False, with nothing written, when
/// the position lacks a right or a lower neighbour in the source, or is not a number.
template <int Channels>
bool sampleBilinear(const PixelView& source, float x, float y, std::uint8_t* target) {
    constexpr int kOne = 1 << kBilinearWeightBits;
    if (!(x >= 0 && y >= 0 && x < static_cast<float>(source.width - 1) &&
          y < static_cast<float>(source.height - 1))) {
        return false;
    }

    const auto column = static_cast<int>(x);
    const auto row = static_cast<int>(y);
    const auto left = static_cast<int>((1 - (x - static_cast<float>(column))) * kOne);
    const auto top = static_cast<int>((1 - (y - static_cast<float>(row))) * kOne);
    const std::uint8_t* upper = source.row(row) + std::ptrdiff_t{column} * Channels;
    const std::uint8_t* lower = upper + source.stride;
    for (int c = 0; c < Channels; ++c) {
        const int above = upper[c] * left + upper[c + Channels] * (kOne - left);
        const int below = lower[c] * left + lower[c + Channels] * (kOne - left);
        target[c] = static_cast<std::uint8_t>((above * top + below * (kOne - top)) >>
                                              (2 * kBilinearWeightBits));
    }
    return true;
}

} // namespace kestova
