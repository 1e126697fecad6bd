#pragma once

#include "platform/pixels/pixel_view.h"

namespace kestova {

/// The variance of the interior pixels' Laplacian, limited to 0..255, in the channel where it is
/// largest. 0 for a picture without an interior. At most 65,000 rows.
float laplacianVariance(const PixelView& image);

} // namespace kestova
