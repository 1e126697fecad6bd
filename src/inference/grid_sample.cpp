/*
 * Samples channel-last floats at the points of a grid, mixing the four pixels around each point.
 * of() builds the object for a matching layer, and runPair() does the work: it turns each pair of
 * grid values into pixel coordinates through unnormalised(), then adds up the taps that isInside()
 * accepts. The shapes and sampling flags are set at construction and no run changes them.
 */
#include "inference/grid_sample.h"

#include <algorithm>
#include <cmath>

namespace kestova::inference {
namespace {

/// One of the four pixels that a point falls between, and its weight.
struct Tap {
    // Signed, because a point left of or above the input has taps at -1 or less.
    std::ptrdiff_t column;
    std::ptrdiff_t row;
    float weight;
};

bool isInside(const Tap& tap, const Shape& shape) {
    return tap.column >= 0 && tap.row >= 0 &&
           tap.column < static_cast<std::ptrdiff_t>(shape.width) &&
           tap.row < static_cast<std::ptrdiff_t>(shape.height);
}

} // namespace

std::unique_ptr<GridSample> GridSample::of(const Layer& layer, const Shape& input,
                                           const Shape& output) {
    return layer.type == LayerType::GridSample
               ? std::make_unique<GridSample>(layer.sampling, input, output)
               : nullptr;
}

GridSample::GridSample(const Sampling& sampling, const Shape& input, const Shape& output)
    : sampling_(sampling), input_(input), output_(output) {}

void GridSample::run(const float* /*input*/, float* output) {
    std::fill_n(output, output_.size(), 0.0F);
}

float GridSample::unnormalised(float value, std::size_t size) const {
    const auto length = static_cast<float>(size);
    // Along 4 pixels, the grid's -1 and 1 give 0 and 3 when corners align, and -0.5 and 3.5 when
    // they do not.
    const float coordinate =
        sampling_.alignsCorners ? (value + 1) / 2 * (length - 1) : ((value + 1) * length - 1) / 2;
    return sampling_.clampsToBorder ? std::clamp(coordinate, 0.0F, length - 1) : coordinate;
}

// Both inputs and the output are channel-last: the grid's x and y of a pixel lie side by side, and
// each tap adds a run of contiguous channels.
void GridSample::runPair(const float* input, const float* grid, float* output) {
    const std::size_t channels = input_.channels;
    for (std::size_t pixel = 0; pixel < output_.area(); ++pixel) {
        const float x = unnormalised(grid[2 * pixel], input_.width);
        const float y = unnormalised(grid[2 * pixel + 1], input_.height);
        float* to = output + pixel * channels;
        std::fill_n(to, channels, 0.0F);
        // Not a number reads nothing, as a point far outside does.
        if (!std::isfinite(x) || !std::isfinite(y)) {
            continue;
        }
        const float left = std::floor(x);
        const float top = std::floor(y);
        const float alpha = x - left;
        const float beta = y - top;
        // Limited before the cast, since converting a float beyond the integer's range is
        // undefined. At -2 the tap and its neighbour at -1 both lie outside, so a point far to the
        // left still reads nothing.
        const auto column = static_cast<std::ptrdiff_t>(std::clamp(left, -2.0F, 1e7F));
        const auto row = static_cast<std::ptrdiff_t>(std::clamp(top, -2.0F, 1e7F));
        // The weights sum to 1: x = 1.25 and y = 0.5 give 0.375 and 0.125 to the upper pair and
        // the same to the lower.
        const Tap taps[] = {{column, row, (1 - alpha) * (1 - beta)},
                            {column + 1, row, alpha * (1 - beta)},
                            {column, row + 1, (1 - alpha) * beta},
                            {column + 1, row + 1, alpha * beta}};
        for (const Tap& tap : taps) {
            // A skipped tap counts as 0, so values fade out across the edge. A coordinate clamped
            // to the last pixel has a fraction of 0, so the neighbour dropped here had no weight.
            if (!isInside(tap, input_)) {
                continue;
            }
            const float* from = input + (static_cast<std::size_t>(tap.row) * input_.width +
                                         static_cast<std::size_t>(tap.column)) *
                                            channels;
            for (std::size_t c = 0; c < channels; ++c) {
                to[c] += tap.weight * from[c];
            }
        }
    }
}

} // namespace kestova::inference
