#pragma once

#include "engine/kface/geometry.h"
#include "engine/kface/image.h"

#include <mat.h>

#include <array>
#include <span>

namespace kface {

/// The two rows of a 2 x 3 matrix.
using Affine = std::array<float, 6>;

/// The least-squares rotation, uniform scale and shift that takes `src` to `dst`. Not finite when
/// all source points coincide.
Affine get_affine_mat(std::span<const Point> src, std::span<const Point> dst);

/// Warps the image so that `src`, in its upright frame, lands on `dst`, and converts the result by
/// `pixelType`. Positions outside the image take the nearest border pixel.
ncnn::Mat align(const Image& image, int outWidth, int outHeight, int pixelType,
                std::span<const Point> src, std::span<const Point> dst);

/// Takes points of such a warp back to the image.
Points align(Points points, std::span<const Point> src, std::span<const Point> dst);

} // namespace kface
