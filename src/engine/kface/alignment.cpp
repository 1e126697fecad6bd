/*
 * Fits a turn, uniform scale and shift between two sets of points, and uses it to cut an aligned
 * picture out of an image or to carry points back. Both align() overloads fit from `src` to `dst`
 * and then invert, because the warp asks where an output pixel lies in the source, and the points
 * go the same way. For a turned image, the turn is folded into the matrix, so the pixels are
 * resampled just once.
 */
#include "engine/kface/alignment.h"

#include "engine/image/affine_warp.h"
#include "engine/support/numbers.h"

#include <algorithm>
#include <memory>

namespace kface {
namespace {

using kestova::PixelView;
using kestova::toFloat;

Point apply(const Affine& m, Point p) {
    return {m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]};
}

Affine toSingle(const std::array<double, 6>& m) {
    Affine single{};
    std::ranges::transform(m, single.begin(),
                           [](double value) { return static_cast<float>(value); });
    return single;
}

/// All zeros when there is none.
Affine inverted(const Affine& m) {
    const auto [a, b, tx, c, d, ty] = std::array<double, 6>{m[0], m[1], m[2], m[3], m[4], m[5]};
    const double determinant = a * d - b * c;
    // A scale of 2 with a shift of 10 has determinant 4 and inverts to a scale of 0.5 with a shift
    // of -5: 20 goes back to 5.
    const double k = determinant != 0 ? 1 / determinant : 0;
    return toSingle({d * k, -b * k, (b * ty - d * tx) * k, -c * k, a * k, (c * tx - a * ty) * k});
}

/// `m` after the turn that makes the image upright.
Affine afterTurn(const Affine& m, const Image& image) {
    if (image.rotation == 90) {
        // A stored pixel (x, y) lies at (height - 1 - y, x) once upright. Putting that into `m`
        // and collecting the terms gives this matrix.
        const float last = toFloat(image.height - 1);
        return {m[1], -m[0], m[0] * last + m[2], m[4], -m[3], m[3] * last + m[5]};
    }
    if (image.rotation == 270) {
        // Here the upright position is (y, width - 1 - x).
        const float last = toFloat(image.width - 1);
        return {-m[1], m[0], m[1] * last + m[2], -m[4], m[3], m[4] * last + m[5]};
    }
    return m;
}

} // namespace

// The normal equations in closed form. Their sums nearly cancel, and in single precision the
// rounding would show as jitter in tracked landmarks.
Affine get_affine_mat(std::span<const Point> src, std::span<const Point> dst) {
    // Points pair up by index, and those beyond the shorter list are ignored.
    const std::size_t count = std::min(src.size(), dst.size());
    double squares = 0;
    double dot = 0;
    double cross = 0;
    double sumX = 0;
    double sumY = 0;
    double sumU = 0;
    double sumV = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto [x, y, u, v] = std::array<double, 4>{src[i].x, src[i].y, dst[i].x, dst[i].y};
        squares += x * x + y * y;
        dot += x * u + y * v;
        cross += x * v - y * u;
        sumX += x;
        sumY += y;
        sumU += u;
        sumV += v;
    }
    const auto n = static_cast<double>(count);
    // This is n times the summed squared distance of `src` from its centroid, so `src` needs two
    // different points. For (0, 0) and (2, 0) going to (10, 0) and (14, 0), spread is 4, a is (56
    // - 48) / 4 = 2 and the x shift is (24 - 4) / 2 = 10.
    const double spread = n * squares - sumX * sumX - sumY * sumY;
    const double a = (n * dot - sumX * sumU - sumY * sumV) / spread;
    const double b = (n * cross + sumY * sumU - sumX * sumV) / spread;
    return toSingle(
        {a, -b, (sumU - a * sumX + b * sumY) / n, b, a, (sumV - b * sumX - a * sumY) / n});
}

ncnn::Mat align(const Image& image, int outWidth, int outHeight, int pixelType,
                std::span<const Point> src, std::span<const Point> dst) {
    const PixelView source = image.pixels();
    if (source.empty()) {
        return {};
    }
    const Affine toSource = inverted(afterTurn(get_affine_mat(src, dst), image));
    // The warp writes every byte.
    const auto warped = std::make_unique_for_overwrite<std::uint8_t[]>(
        static_cast<std::size_t>(outWidth * outHeight * source.channels));
    kestova::warpAffine(source, toSource, outWidth, outHeight, warped.get());
    // from_pixels() copies into the Mat, so the buffer may go when the function returns.
    // `pixelType` has to agree with the source's channel count.
    return ncnn::Mat::from_pixels(warped.get(), pixelType, outWidth, outHeight);
}

Points align(Points points, std::span<const Point> src, std::span<const Point> dst) {
    // Takes points from the space of `dst` to that of `src`. No image turn is applied, so the
    // results are in the same coordinates as `src`.
    const Affine toSource = inverted(get_affine_mat(src, dst));
    for (Point& point : points) {
        point = apply(toSource, point);
    }
    return points;
}

} // namespace kface
