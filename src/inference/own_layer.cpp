/*
 * Chooses a kernel for a layer and holds the arithmetic that kernels share: activation limits,
 * PReLU slopes and the borders of 3-wide windows. The border helpers return half-open ranges that
 * may be empty but do not run backwards, so callers can loop over them or subtract their ends
 * directly.
 */
#include "inference/own_layer.h"

#include "inference/crop.h"
#include "inference/depthwise.h"
#include "inference/grid_sample.h"
#include "inference/narrow_convolution.h"
#include "inference/reshape.h"
#include "inference/tiled_convolution.h"

#include <algorithm>
#include <limits>

namespace kestova::inference {
namespace {

constexpr std::size_t kSide = 3;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

} // namespace

// Fallback for kernels that read channel-last values only: it reorders into a temporary buffer on
// every call, a cost that an override can avoid.
void OwnLayer::runOnPlanes(const ncnn::Mat& input, float* output) {
    std::vector<float> values(Shape::of(input).size());
    toChannelLast(input, values.data());
    run(values.data(), output);
}

// The first kernel that accepts the layer wins, so the order matters wherever two would accept the
// same one. A null from the last is passed on as the answer that none took it.
std::unique_ptr<OwnLayer> ownLayerFor(const Layer& layer, const Shape& input, const Shape& output) {
    if (std::unique_ptr<OwnLayer> own = Crop::of(layer, input, output)) {
        return own;
    }
    if (std::unique_ptr<OwnLayer> own = Reshape::of(layer, input, output)) {
        return own;
    }
    if (std::unique_ptr<OwnLayer> own = GridSample::of(layer, input, output)) {
        return own;
    }
    if (std::unique_ptr<OwnLayer> own = Depthwise::of(layer, input, output)) {
        return own;
    }
    if (std::unique_ptr<OwnLayer> own = NarrowConvolution::of(layer, input, output)) {
        return own;
    }
    return TiledConvolution::of(layer, input, output);
}

std::optional<std::array<float, 2>> clampOf(const Activation& activation) {
    switch (activation.kind) {
    case Activation::Kind::None:
        return std::array{-kInfinity, kInfinity};
    case Activation::Kind::ReLU:
        return std::array{0.0F, kInfinity};
    case Activation::Kind::Clip:
        return std::array{activation.min, activation.max};
    default:
        // No pair of limits expresses the other kinds, so the caller has to decline the layer or
        // treat the activation separately.
        return std::nullopt;
    }
}

std::optional<std::vector<float>> preluSlopesOf(const Layer& next, std::size_t outputs,
                                                std::size_t width) {
    const std::size_t count = next.weights.size();
    if (next.type != LayerType::PReLU || (count != 1 && count != outputs)) {
        return std::nullopt;
    }
    // `width` must be at least `outputs`, or the loop writes past the end. One shared slope with 5
    // outputs and width 8 gives five copies and three zeros.
    std::vector<float> slopes(width, 0);
    for (std::size_t o = 0; o < outputs; ++o) {
        slopes[o] = next.weights[count == 1 ? 0 : o];
    }
    return slopes;
}

std::array<const float*, 3> windowRows(const float* input, const Shape& shape,
                                       std::size_t outputRow, std::size_t stride,
                                       std::size_t padding, const std::vector<float>& zeros) {
    std::array<const float*, kSide> rows{};
    for (std::size_t ky = 0; ky < kSide; ++ky) {
        const std::size_t row = outputRow * stride + ky;
        // Tests `row >= padding` before the unsigned subtraction. With padding 1, output row 0
        // gets `zeros` for its first window row and input row 0 for its second.
        const bool inside = row >= padding && row - padding < shape.height;
        rows[ky] = inside ? input + (row - padding) * shape.width * shape.channels : zeros.data();
    }
    return rows;
}

Taps tapsInside(std::ptrdiff_t left, std::size_t width) {
    // For width 10, left -1 gives taps 1 to 3 and left 9 gives 0 to 1, ends exclusive. A window
    // wholly outside gives an empty range, thanks to the `max` below.
    const auto first = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, -left));
    const auto last = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(
        static_cast<std::ptrdiff_t>(width) - left, 0, static_cast<std::ptrdiff_t>(kSide)));
    return {first, std::max(first, last)};
}

Interior interiorColumns(std::size_t outputWidth, std::size_t width, std::size_t padding,
                         std::size_t stride) {
    // Rounds padding / stride up to the first window that starts at column 0 or later, capped so
    // that the clamp below gets ordered bounds.
    const std::size_t first = std::min(outputWidth, (padding + stride - 1) / stride);
    // No window fits, and the unsigned subtraction below would wrap.
    if (width + padding < kSide) {
        return {first, first};
    }
    // For width 10, padding 1, stride 1 and 10 outputs, the interior is 1 to 9 (exclusive): output
    // 8 covers columns 7 to 9.
    return {first, std::clamp((width + padding - kSide) / stride + 1, first, outputWidth)};
}

} // namespace kestova::inference
