#pragma once

#include "engine/kdoc/perspective.h"

#include <array>
#include <cstdint>

namespace kdoc {

struct EdgeScan {
    /// Top, right, bottom and left: the share of each side along which an edge shows.
    std::array<float, 4> edges{};
    /// The variance of the Laplacian: high when sharp, and unbounded.
    float blur = 0;
};

/// Rectifies the document that `corners` outline in the frame, and measures its edges and
/// sharpness.
///
/// One channel means a two-plane frame; two to four are interleaved. `band` is how far to look on
/// each side of an edge, in pixels of a 320 x 200 document, and counts up to 79. Corners that
/// outline nothing give zeros; a bad argument leaves `result` alone. Keeps no state.
void scan(const std::uint8_t* frame, int width, int height, int channels, const Quad& corners,
          EdgeScan& result, int band);

} // namespace kdoc
