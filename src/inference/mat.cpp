/*
 * Holds the storage of Mat and the operations that work on its planes. The constructors check the
 * size and set the fields, then allocate() attaches shared storage, except for a view, which
 * borrows the caller's memory. Resizing, cropping and cloning go plane by plane through channel(),
 * because padding may separate one plane from the next. A size that is refused or an allocation
 * that fails leaves a Mat with 0 channels, over which the loops here do nothing.
 */
#include "platform/pixels/vectorised.h"

#include <mat.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace ncnn {
namespace {

constexpr std::size_t kPlaneAlignment = 16 / sizeof(float);
constexpr double kMaxValues = 1 << 28;

// Multiplies in double, so that three large ints cannot overflow before the comparison.
bool isAllocatable(int width, int height, int channels) {
    return width > 0 && height > 0 && channels > 0 &&
           static_cast<double>(width) * height * channels <= kMaxValues;
}

std::size_t planeSize(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

/// The two neighbouring source positions of one target position, and the share of the second.
struct Tap {
    int first = 0;
    int second = 0;
    float share = 0;

    float blend(float a, float b) const { return a * (1 - share) + b * share; }
};

// Going from 4 to 2, position 0 has its centre at 0.5 and mixes pixels 0 and 1 equally. Going from
// 2 to 4, the centres -0.25 and 1.25 are clamped to 0 and 1, and at the last pixel `second` stays
// on `first` instead of passing the end.
std::vector<Tap> tapsFor(int sourceSize, int targetSize) {
    const double scale = static_cast<double>(sourceSize) / targetSize;
    std::vector<Tap> taps;
    taps.reserve(static_cast<std::size_t>(targetSize));
    for (int position = 0; position < targetSize; ++position) {
        const double centre = std::clamp((position + 0.5) * scale - 0.5, 0.0, sourceSize - 1.0);
        const auto first = static_cast<int>(centre);
        taps.push_back(
            {first, std::min(first + 1, sourceSize - 1), static_cast<float>(centre - first)});
    }
    return taps;
}

void resizePlane(const Mat& source, const std::vector<Tap>& columns, const std::vector<Tap>& rows,
                 float* target) {
    for (const Tap& row : rows) {
        const float* upper = source.row(row.first);
        const float* lower = source.row(row.second);
        for (const Tap& column : columns) {
            *target++ = row.blend(column.blend(upper[column.first], upper[column.second]),
                                  column.blend(lower[column.first], lower[column.second]));
        }
    }
}

} // namespace

Mat::Mat(int width) {
    if (!isAllocatable(width, 1, 1)) {
        return;
    }
    dims = 1;
    w = width;
    h = c = 1;
    cstep = planeSize(width, 1);
    allocate();
}

// The delegate leaves dims at 0 when it refuses the size, which is the sign not to allocate.
Mat::Mat(int width, int height, int channels) : Mat(width, height, channels, nullptr) {
    if (dims != 0) {
        allocate();
    }
}

// Leaves storage_ empty, so the caller keeps ownership and must keep the planes alive.
Mat::Mat(int width, int height, int channels, void* planes) {
    if (!isAllocatable(width, height, channels)) {
        return;
    }
    data = planes;
    dims = 3;
    w = width;
    h = height;
    c = channels;
    // Rounds up to a multiple of 4 floats: a 5 x 3 plane holds 15 values and takes 16.
    cstep = (planeSize(w, h) + kPlaneAlignment - 1) / kPlaneAlignment * kPlaneAlignment;
}

void Mat::allocate() {
    storage_.reset(new (std::nothrow) float[cstep * static_cast<std::size_t>(c)]);
    data = storage_.get();
    if (!data) {
        *this = {};
    }
}

Mat Mat::clone() const {
    if (empty()) {
        return {};
    }
    // The copy shares this Mat's data until allocate() gives it storage of its own. If that fails,
    // copy.c is 0 and the loop below is skipped.
    Mat copy = *this;
    copy.allocate();
    for (int index = 0; index < copy.c; ++index) {
        std::copy_n(channel(index).row(0), planeSize(w, h), copy.channel(index).row(0));
    }
    return copy;
}

Mat Mat::channel(int index) const {
    // Goes through the view constructor, so the plane holds no share in the storage. Writing to it
    // changes this Mat, even though the method is const.
    Mat plane(w, h, 1, static_cast<float*>(data) + cstep * static_cast<std::size_t>(index));
    plane.dims = std::min(dims, 2);
    plane.cstep = planeSize(w, h);
    return plane;
}

void Mat::substract_mean_normalize(const float* mean, const float* scale) {
    for (int index = 0; index < c; ++index) {
        // Works in place, so Mats that share the data change too. A null mean counts as 0 and a
        // null scale as 1.
        kestova::vectorised([values = channel(index).row(0), count = planeSize(w, h),
                             offset = mean ? mean[index] : 0.0F,
                             factor = scale ? scale[index] : 1.0F] {
            for (std::size_t i = 0; i < count; ++i) {
                values[i] = (values[i] - offset) * factor;
            }
        });
    }
}

void resize_bilinear(const Mat& src, Mat& dst, int w, int h, const Option& /*opt*/) {
    Mat result = src.empty() ? Mat() : Mat(w, h, src.c);
    if (!result.empty()) {
        // The positions are the same for each plane, so they are worked out once.
        const std::vector<Tap> columns = tapsFor(src.w, w);
        const std::vector<Tap> rows = tapsFor(src.h, h);
        for (int index = 0; index < src.c; ++index) {
            resizePlane(src.channel(index), columns, rows, result.channel(index).row(0));
        }
    }
    // Assigned last, so `dst` may be the same Mat as `src`.
    dst = result;
}

void copy_cut_border(const Mat& src, Mat& dst, int top, int bottom, int left, int right,
                     const Option& /*opt*/) {
    // Comparing with src.w - left avoids the sum left + right, which could overflow. Of 10
    // columns, left 4 and right 5 keep one; right 6 keeps none and gives an empty Mat.
    const bool fits = !src.empty() && std::min({top, bottom, left, right}) >= 0 &&
                      right < src.w - left && bottom < src.h - top;
    Mat result = fits ? Mat(src.w - left - right, src.h - top - bottom, src.c) : Mat();
    for (int index = 0; index < result.c; ++index) {
        const Mat from = src.channel(index);
        Mat to = result.channel(index);
        for (int y = 0; y < result.h; ++y) {
            std::copy_n(from.row(top + y) + left, result.w, to.row(y));
        }
    }
    dst = result;
}

} // namespace ncnn
