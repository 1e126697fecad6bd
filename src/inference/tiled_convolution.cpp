#include "inference/tiled_convolution.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace kestova::inference {
namespace {

constexpr std::size_t kLanes = 8;
/// Outputs that a tile computes: two registers' worth.
constexpr std::size_t kBlock = 2 * kLanes;
/// Output pixels that a tile computes. With sixteen outputs each, their twelve sums, two weights
/// and the input value at hand take fifteen of the sixteen registers. With four pixels, whose eight
/// sums would hide the latency of a multiply-add as well, the engine's nets took 3 to 8% longer.
constexpr std::size_t kTile = 6;

/// A layer of fewer outputs than a register's lanes leaves some of them idle. When its windows are
/// small too, such as 1 x 1 over three channels, a tile's stores outweigh its multiply-adds, and
/// XNNPACK is the quicker: the least window for such a layer.
constexpr std::size_t kLeastNarrowWindow = kLanes;

bool isOwn(const Layer& layer, const Shape& input) {
    const Window& window = layer.window;
    const auto side = static_cast<std::size_t>(window.width);
    const auto outputs = static_cast<std::size_t>(layer.outputChannels);
    return layer.isConvolution() && layer.groups == 1 && !input.flat && input.channels >= 1 &&
           outputs > 0 && window.width >= 1 && window.height == window.width &&
           window.dilation == 1 && window.stride >= 1 && window.padding >= 0 &&
           layer.weights.size() == outputs * side * side * input.channels &&
           (outputs >= kLanes || side * side * input.channels >= kLeastNarrowWindow) &&
           clampOf(layer.activation);
}

/// The weights of one block of outputs and where the input's windows lie.
struct Block {
    const float* weights;
    const float* bias;
    /// Floats from one input row to the next.
    std::size_t rowStep;
    /// Floats of one window row: its columns times the input channels, which lie side by side.
    std::size_t rowLength;
    std::size_t side;
    /// The outputs of the block that exist, up to `kBlock`.
    std::size_t outputs;
    /// The slopes of a PReLU that the block applies after clamping, or null.
    const float* slopes;
    __m256 min;
    __m256 max;
};

/// A masked store would be simpler, but on Zen 3 it is slow: a document frame on the tests' card
/// net, mostly a layer of one output over 256 x 256, took a quarter to a third longer with it than
/// on XNNPACK.
[[gnu::target("avx2,fma")]] inline void store(__m256 sums, const Block& with, std::size_t first,
                                              float* out) {
    __m256 clamped = _mm256_min_ps(_mm256_max_ps(sums, with.min), with.max);
    if (with.slopes != nullptr) {
        const __m256 negative = _mm256_cmp_ps(clamped, _mm256_setzero_ps(), _CMP_LT_OQ);
        const __m256 sloped = _mm256_mul_ps(clamped, _mm256_loadu_ps(with.slopes + first));
        clamped = _mm256_blendv_ps(clamped, sloped, negative);
    }
    if (first + kLanes <= with.outputs) {
        _mm256_storeu_ps(out + first, clamped);
    } else {
        alignas(sizeof(__m256)) std::array<float, kLanes> lanes;
        _mm256_store_ps(lanes.data(), clamped);
        std::copy_n(lanes.begin(), with.outputs - first, out + first);
    }
}

/// `Pixels` output pixels of one block, whose windows start at `starts` in the input. Each sum
/// takes its taps in the order of the plain loops: window row, window column, input channel.
template <std::size_t Pixels, std::size_t Vectors>
[[gnu::target("avx2,fma")]] void convolveTile(const Block& with, const float* const* starts,
                                              float* const* outs) {
    __m256 sums[Pixels][Vectors];
#pragma GCC unroll 2
    for (std::size_t v = 0; v < Vectors; ++v) {
        const __m256 bias = _mm256_loadu_ps(with.bias + v * kLanes);
#pragma GCC unroll 6
        for (std::size_t p = 0; p < Pixels; ++p) {
            sums[p][v] = bias;
        }
    }
    const float* weights = with.weights;
    for (std::size_t ky = 0; ky < with.side; ++ky) {
        const float* rows[Pixels];
#pragma GCC unroll 6
        for (std::size_t p = 0; p < Pixels; ++p) {
            rows[p] = starts[p] + ky * with.rowStep;
        }
        for (std::size_t j = 0; j < with.rowLength; ++j, weights += kBlock) {
            __m256 weight[Vectors];
#pragma GCC unroll 2
            for (std::size_t v = 0; v < Vectors; ++v) {
                weight[v] = _mm256_loadu_ps(weights + v * kLanes);
            }
#pragma GCC unroll 6
            for (std::size_t p = 0; p < Pixels; ++p) {
                const __m256 value = _mm256_broadcast_ss(rows[p] + j);
#pragma GCC unroll 2
                for (std::size_t v = 0; v < Vectors; ++v) {
                    sums[p][v] = _mm256_fmadd_ps(value, weight[v], sums[p][v]);
                }
            }
        }
    }
#pragma GCC unroll 6
    for (std::size_t p = 0; p < Pixels; ++p) {
#pragma GCC unroll 2
        for (std::size_t v = 0; v < Vectors; ++v) {
            store(sums[p][v], with, v * kLanes, outs[p]);
        }
    }
}

using TileKernel = void (*)(const Block&, const float* const*, float* const*);

/// By pixels less one, then registers of outputs less one.
constexpr std::array<std::array<TileKernel, 2>, kTile> kKernels{{
    {convolveTile<1, 1>, convolveTile<1, 2>},
    {convolveTile<2, 1>, convolveTile<2, 2>},
    {convolveTile<3, 1>, convolveTile<3, 2>},
    {convolveTile<4, 1>, convolveTile<4, 2>},
    {convolveTile<5, 1>, convolveTile<5, 2>},
    {convolveTile<6, 1>, convolveTile<6, 2>},
}};

[[gnu::target("avx2")]] Block blockOf(const float* weights, const float* bias, std::size_t rowStep,
                                      std::size_t rowLength, std::size_t side, std::size_t outputs,
                                      const float* slopes, float min, float max) {
    return {weights,
            bias,
            rowStep,
            rowLength,
            side,
            outputs,
            slopes,
            _mm256_set1_ps(min),
            _mm256_set1_ps(max)};
}

} // namespace

std::unique_ptr<TiledConvolution> TiledConvolution::of(const Layer& layer, const Shape& input,
                                                       const Shape& output) {
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma") ||
        __builtin_cpu_supports("avx512f") || !isOwn(layer, input)) {
        return nullptr;
    }
    return std::make_unique<TiledConvolution>(layer, input, output);
}

TiledConvolution::TiledConvolution(const Layer& layer, const Shape& input, const Shape& output)
    : input_(input),
      output_(output),
      side_(static_cast<std::size_t>(layer.window.width)),
      stride_(static_cast<std::size_t>(layer.window.stride)),
      padding_(static_cast<std::size_t>(layer.window.padding)) {
    const auto limits = *clampOf(layer.activation);
    min_ = limits[0];
    max_ = limits[1];
    // The layer holds [output][window row][window column][input].
    const std::size_t outputs = output.channels;
    const std::size_t blocks = (outputs + kBlock - 1) / kBlock;
    const std::size_t perOutput = side_ * side_ * input.channels;
    weights_.resize(blocks * perOutput * kBlock);
    bias_.resize(blocks * kBlock);
    for (std::size_t o = 0; o < outputs; ++o) {
        const std::size_t block = o / kBlock;
        const std::size_t lane = o % kBlock;
        for (std::size_t i = 0; i < perOutput; ++i) {
            weights_[(block * perOutput + i) * kBlock + lane] = layer.weights[o * perOutput + i];
        }
        bias_[o] = layer.bias[o];
    }
    if (padding_ > 0) {
        padded_.resize((input.height + 2 * padding_) * (input.width + 2 * padding_) *
                       input.channels);
    }
}

bool TiledConvolution::absorb(const Layer& next) {
    std::optional<std::vector<float>> slopes =
        slopes_.empty() ? preluSlopesOf(next, output_.channels, bias_.size()) : std::nullopt;
    if (slopes) {
        slopes_ = std::move(*slopes);
    }
    return slopes.has_value();
}

void TiledConvolution::run(const float* input, float* output) {
    const std::size_t channels = input_.channels;
    const std::size_t width = input_.width + 2 * padding_;
    const std::size_t rowStep = width * channels;
    const float* source = input;
    if (padding_ > 0) {
        // The border stays zero from one run to the next.
        const std::size_t row = input_.width * channels;
        for (std::size_t y = 0; y < input_.height; ++y) {
            std::memcpy(padded_.data() + (y + padding_) * rowStep + padding_ * channels,
                        input + y * row, row * sizeof(float));
        }
        source = padded_.data();
    }

    const std::size_t outputs = output_.channels;
    const std::size_t pixels = output_.area();
    const std::size_t perOutput = side_ * side_ * channels;
    for (std::size_t first = 0; first < outputs; first += kBlock) {
        const std::size_t count = std::min(kBlock, outputs - first);
        const Block with = blockOf(weights_.data() + first * perOutput, bias_.data() + first,
                                   rowStep, side_ * channels, side_, count,
                                   slopes_.empty() ? nullptr : slopes_.data() + first, min_, max_);
        const std::size_t registers = (count + kLanes - 1) / kLanes;
        // The next output pixel's row and column, counted without a division.
        std::size_t y = 0;
        std::size_t x = 0;
        for (std::size_t pixel = 0; pixel < pixels; pixel += kTile) {
            const std::size_t tile = std::min(kTile, pixels - pixel);
            std::array<const float*, kTile> starts{};
            std::array<float*, kTile> outs{};
            for (std::size_t i = 0; i < tile; ++i) {
                starts[i] = source + y * stride_ * rowStep + x * stride_ * channels;
                outs[i] = output + (pixel + i) * outputs + first;
                if (++x == output_.width) {
                    x = 0;
                    ++y;
                }
            }
            kKernels[tile - 1][registers - 1](with, starts.data(), outs.data());
        }
    }
}

std::vector<float> plainTiledConvolution(const Layer& layer, const Shape& input,
                                         const Shape& output, const std::vector<float>& values) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const auto limits = clampOf(layer.activation).value_or(std::array{-kInfinity, kInfinity});
    const auto side = static_cast<std::size_t>(layer.window.width);
    const auto stride = static_cast<std::ptrdiff_t>(layer.window.stride);
    const auto padding = static_cast<std::ptrdiff_t>(layer.window.padding);
    const auto height = static_cast<std::ptrdiff_t>(input.height);
    const auto width = static_cast<std::ptrdiff_t>(input.width);
    const std::size_t inputs = input.channels;
    std::vector<float> result(output.size());
    for (std::size_t y = 0; y < output.height; ++y) {
        for (std::size_t x = 0; x < output.width; ++x) {
            for (std::size_t o = 0; o < output.channels; ++o) {
                float sum = layer.bias[o];
                for (std::size_t ky = 0; ky < side; ++ky) {
                    for (std::size_t kx = 0; kx < side; ++kx) {
                        const std::ptrdiff_t inY = static_cast<std::ptrdiff_t>(y) * stride -
                                                   padding + static_cast<std::ptrdiff_t>(ky);
                        const std::ptrdiff_t inX = static_cast<std::ptrdiff_t>(x) * stride -
                                                   padding + static_cast<std::ptrdiff_t>(kx);
                        if (inY < 0 || inY >= height || inX < 0 || inX >= width) {
                            continue;
                        }
                        for (std::size_t c = 0; c < inputs; ++c) {
                            const auto at =
                                static_cast<std::size_t>(inY * width + inX) * inputs + c;
                            const float weight =
                                layer.weights[((o * side + ky) * side + kx) * inputs + c];
                            sum = std::fma(values[at], weight, sum);
                        }
                    }
                }
                result[(y * output.width + x) * output.channels + o] =
                    std::min(std::max(sum, limits[0]), limits[1]);
            }
        }
    }
    return result;
}

} // namespace kestova::inference
