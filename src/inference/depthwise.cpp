#include "inference/depthwise.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <limits>

namespace kestova::inference {
namespace {

constexpr std::size_t kSide = 3;
constexpr std::size_t kTaps = kSide * kSide;
constexpr std::size_t kLanes = 8;
/// Output pixels that one pass over their windows computes together.
constexpr std::size_t kRun = 4;

bool isOwn(const Layer& layer, const Shape& input) {
    const Window& window = layer.window;
    return layer.isConvolution() && layer.groups == layer.outputChannels &&
           static_cast<std::size_t>(layer.groups) == input.channels && !input.flat &&
           input.channels % kLanes == 0 && window.width == kSide && window.height == kSide &&
           window.dilation == 1 && window.stride <= 2 && clampOf(layer.activation).has_value();
}

/// The input rows of one output row, from `windowRows`.
struct Rows {
    std::array<const float*, kSide> rows;
    std::size_t width;
    std::size_t channels;
    std::ptrdiff_t stride;
    std::ptrdiff_t padding;
};

struct Parameters {
    const float* weights;
    const float* bias;
    __m256 min;
    __m256 max;
};

/// One output pixel from the taps `first` to `last` (exclusive) of each row, which start at column
/// `left`. `Blocks` is the count of 8 channels when it is known, and 0 otherwise.
template <std::size_t Blocks>
[[gnu::target("avx2"), gnu::always_inline]] inline void convolvePixel(
    const Rows& in, const Parameters& with, std::ptrdiff_t left, std::size_t first,
    std::size_t last, float* out) {
    const std::size_t channels = in.channels;
    const std::size_t blocks = Blocks != 0 ? Blocks : channels / kLanes;
    for (std::size_t block = 0; block < blocks; ++block) {
        const std::size_t lane = block * kLanes;
        __m256 sum = _mm256_loadu_ps(with.bias + lane);
        for (std::size_t ky = 0; ky < kSide; ++ky) {
            for (std::size_t kx = first; kx < last; ++kx) {
                const float* value = in.rows[ky] +
                                     (left + static_cast<std::ptrdiff_t>(kx)) *
                                         static_cast<std::ptrdiff_t>(channels) +
                                     static_cast<std::ptrdiff_t>(lane);
                const __m256 weight =
                    _mm256_loadu_ps(with.weights + (ky * kSide + kx) * channels + lane);
                sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_loadu_ps(value), weight));
            }
        }
        _mm256_storeu_ps(out + lane, _mm256_min_ps(_mm256_max_ps(sum, with.min), with.max));
    }
}

/// `kRun` neighbouring output pixels whose windows lie inside the input, from column `left` on.
/// Each weight is loaded once for all of them, and a value that two windows share once for both.
template <std::size_t Blocks>
[[gnu::target("avx2"), gnu::always_inline]] inline void convolveRun(const Rows& in,
                                                                    const Parameters& with,
                                                                    std::ptrdiff_t left,
                                                                    float* out) {
    const std::size_t channels = in.channels;
    const auto step = in.stride * static_cast<std::ptrdiff_t>(channels);
    for (std::size_t block = 0; block < Blocks; ++block) {
        const std::size_t lane = block * kLanes;
        const __m256 bias = _mm256_loadu_ps(with.bias + lane);
        __m256 sums[kRun] = {bias, bias, bias, bias};
        for (std::size_t ky = 0; ky < kSide; ++ky) {
            const float* row = in.rows[ky] + left * static_cast<std::ptrdiff_t>(channels) +
                               static_cast<std::ptrdiff_t>(lane);
            for (std::size_t kx = 0; kx < kSide; ++kx) {
                const __m256 weight =
                    _mm256_loadu_ps(with.weights + (ky * kSide + kx) * channels + lane);
                const float* tap = row + kx * channels;
                for (std::size_t i = 0; i < kRun; ++i) {
                    const __m256 value =
                        _mm256_loadu_ps(tap + static_cast<std::ptrdiff_t>(i) * step);
                    sums[i] = _mm256_add_ps(sums[i], _mm256_mul_ps(value, weight));
                }
            }
        }
        for (std::size_t i = 0; i < kRun; ++i) {
            _mm256_storeu_ps(out + i * channels + lane,
                             _mm256_min_ps(_mm256_max_ps(sums[i], with.min), with.max));
        }
    }
}

/// One row of outputs: the pixels whose window lies inside the input take all three taps of a row,
/// several at a time where the channels are few.
template <std::size_t Blocks>
[[gnu::target("avx2")]] void convolveRow(const Rows& in, const Parameters& with,
                                         std::size_t outputWidth, float* out) {
    const auto width = static_cast<std::ptrdiff_t>(in.width);
    const auto reach = [&](std::size_t x) {
        return static_cast<std::ptrdiff_t>(x) * in.stride - in.padding;
    };
    for (std::size_t x = 0; x < outputWidth; ++x) {
        const std::ptrdiff_t left = reach(x);
        float* pixel = out + x * in.channels;
        const bool runFits = x + kRun <= outputWidth && left >= 0 &&
                             reach(x + kRun - 1) + static_cast<std::ptrdiff_t>(kSide) <= width;
        if (Blocks != 0 && runFits) {
            convolveRun<Blocks>(in, with, left, pixel);
            x += kRun - 1;
        } else if (left >= 0 && left + static_cast<std::ptrdiff_t>(kSide) <= width) {
            convolvePixel<Blocks>(in, with, left, 0, kSide, pixel);
        } else {
            const Taps taps = tapsInside(left, in.width);
            convolvePixel<0>(in, with, left, taps.first, taps.last, pixel);
        }
    }
}

using RowKernel = void (*)(const Rows&, const Parameters&, std::size_t, float*);

RowKernel kernelFor(std::size_t channels) {
    switch (channels / kLanes) {
    case 1:
        return convolveRow<1>;
    case 2:
        return convolveRow<2>;
    case 3:
        return convolveRow<3>;
    case 4:
        return convolveRow<4>;
    default:
        return convolveRow<0>;
    }
}

[[gnu::target("avx2")]] Parameters parametersOf(const std::vector<float>& weights,
                                                const std::vector<float>& bias, float min,
                                                float max) {
    return {weights.data(), bias.data(), _mm256_set1_ps(min), _mm256_set1_ps(max)};
}

} // namespace

std::unique_ptr<Depthwise> Depthwise::of(const Layer& layer, const Shape& input,
                                         const Shape& output) {
    if (!__builtin_cpu_supports("avx2") || !isOwn(layer, input)) {
        return nullptr;
    }
    return std::make_unique<Depthwise>(layer, input, output);
}

Depthwise::Depthwise(const Layer& layer, const Shape& input, const Shape& output)
    : input_(input),
      output_(output),
      stride_(static_cast<std::size_t>(layer.window.stride)),
      padding_(static_cast<std::size_t>(layer.window.padding)),
      bias_(layer.bias),
      zeros_(input.width * input.channels) {
    const auto limits = *clampOf(layer.activation);
    min_ = limits[0];
    max_ = limits[1];
    // The layer holds [channel][tap].
    const std::size_t channels = input.channels;
    weights_.resize(kTaps * channels);
    for (std::size_t c = 0; c < channels; ++c) {
        for (std::size_t tap = 0; tap < kTaps; ++tap) {
            weights_[tap * channels + c] = layer.weights[c * kTaps + tap];
        }
    }
}

void Depthwise::run(const float* input, float* output) {
    const std::size_t channels = input_.channels;
    const Parameters with = parametersOf(weights_, bias_, min_, max_);
    const RowKernel kernel = kernelFor(channels);
    for (std::size_t y = 0; y < output_.height; ++y) {
        const Rows rows{windowRows(input, input_, y, stride_, padding_, zeros_), input_.width,
                        channels, static_cast<std::ptrdiff_t>(stride_),
                        static_cast<std::ptrdiff_t>(padding_)};
        kernel(rows, with, output_.width, output + y * output_.width * channels);
    }
}

std::vector<float> plainDepthwise(const Layer& layer, const Shape& input, const Shape& output,
                                  const std::vector<float>& values) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const auto limits = clampOf(layer.activation).value_or(std::array{-kInfinity, kInfinity});
    const auto stride = static_cast<std::ptrdiff_t>(layer.window.stride);
    const auto padding = static_cast<std::ptrdiff_t>(layer.window.padding);
    const auto height = static_cast<std::ptrdiff_t>(input.height);
    const auto width = static_cast<std::ptrdiff_t>(input.width);
    const std::size_t channels = input.channels;
    std::vector<float> result(output.size());
    for (std::size_t y = 0; y < output.height; ++y) {
        for (std::size_t x = 0; x < output.width; ++x) {
            for (std::size_t c = 0; c < channels; ++c) {
                float sum = layer.bias[c];
                for (std::size_t tap = 0; tap < kTaps; ++tap) {
                    const std::ptrdiff_t inY = static_cast<std::ptrdiff_t>(y) * stride - padding +
                                               static_cast<std::ptrdiff_t>(tap / kSide);
                    const std::ptrdiff_t inX = static_cast<std::ptrdiff_t>(x) * stride - padding +
                                               static_cast<std::ptrdiff_t>(tap % kSide);
                    if (inY >= 0 && inY < height && inX >= 0 && inX < width) {
                        const auto at = static_cast<std::size_t>(inY * width + inX) * channels + c;
                        sum += values[at] * layer.weights[c * kTaps + tap];
                    }
                }
                result[(y * output.width + x) * channels + c] =
                    std::min(std::max(sum, limits[0]), limits[1]);
            }
        }
    }
    return result;
}

} // namespace kestova::inference
