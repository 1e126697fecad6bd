/*
 * Computes 3x3 depthwise convolutions on interleaved channels with AVX2, eight channels at a time,
 * and applies a clamp and an optional PReLU to each sum. Depthwise::of accepts a layer if the
 * processor and the layer's shape allow it; the constructor reorders the weights, absorb() may add
 * the slopes of a following layer, and run() then computes row by row. For each output row a
 * kernel picked by stride and channel count handles the left edge, the interior and the right edge
 * in turn. plainDepthwise computes the clamped convolution one value at a time, straight from the
 * layer's own weights.
 */
#include "inference/depthwise.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace kestova::inference {
namespace {

constexpr std::size_t kSide = 3;
constexpr std::size_t kTaps = kSide * kSide;
constexpr std::size_t kLanes = 8;
/// Output pixels that one pass over their windows computes together, by stride.
constexpr std::size_t kRunOfStride1 = 8;
constexpr std::size_t kRunOfStride2 = 4;

// The kernels rely on these conditions. A channel count that is a multiple of 8 means no vector
// load or store runs past a pixel's channels, the stride limit matches the two kernel families,
// and the clamp must exist because the constructor dereferences it unchecked.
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
    // Signed, because a window's left edge is x * stride - padding, which can be negative.
    std::ptrdiff_t padding;
};

// The pointers borrow from vectors that must outlive this and stay unchanged. Weights are ordered
// [tap][channel]; bias and slopes hold one value per channel.
struct Parameters {
    const float* weights;
    const float* bias;
    /// The slopes of a PReLU that follows the clamp, or null.
    const float* slopes;
    __m256 min;
    __m256 max;
};

/// The sums of channels `lane` to `lane + 7`, as they are stored.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256 finish(__m256 sums,
                                                                 const Parameters& with,
                                                                 std::size_t lane) {
    // The clamp comes before the slopes, so a PReLU scales the clamped value and not the raw sum.
    const __m256 clamped = _mm256_min_ps(_mm256_max_ps(sums, with.min), with.max);
    if (with.slopes == nullptr) {
        return clamped;
    }
    // Picks the lanes to scale: with a slope of 0.25, -2 becomes -0.5 and 3 stays 3. Zero does not
    // compare as less and is kept.
    const __m256 negative = _mm256_cmp_ps(clamped, _mm256_setzero_ps(), _CMP_LT_OQ);
    return _mm256_blendv_ps(clamped, _mm256_mul_ps(clamped, _mm256_loadu_ps(with.slopes + lane)),
                            negative);
}

/// One output pixel from the taps `first` to `last` (exclusive) of each row, which start at column
/// `left`. `Blocks` is the count of 8 channels when it is known, and 0 otherwise.
template <std::size_t Blocks>
[[gnu::target("avx2"), gnu::always_inline]] inline void convolvePixel(
    const Rows& in, const Parameters& with, std::ptrdiff_t left, std::size_t first,
    std::size_t last, float* out) {
    const std::size_t channels = in.channels;
    // A known count gives the compiler a fixed loop length. With 0 it is worked out here, for
    // example 5 blocks for 40 channels.
    const std::size_t blocks = Blocks != 0 ? Blocks : channels / kLanes;
    for (std::size_t block = 0; block < blocks; ++block) {
        const std::size_t lane = block * kLanes;
        __m256 sum = _mm256_loadu_ps(with.bias + lane);
        for (std::size_t ky = 0; ky < kSide; ++ky) {
            for (std::size_t kx = first; kx < last; ++kx) {
                // The arithmetic is signed because left may be negative: left = -1 with kx = 1
                // reads column 0. The bounds first and last are what keep the read inside the row.
                const float* value = in.rows[ky] +
                                     (left + static_cast<std::ptrdiff_t>(kx)) *
                                         static_cast<std::ptrdiff_t>(channels) +
                                     static_cast<std::ptrdiff_t>(lane);
                // For 16 channels, tap row 1, tap column 2 and lane 8, the weights start at (1 * 3
                // + 2) * 16 + 8 = 88.
                const __m256 weight =
                    _mm256_loadu_ps(with.weights + (ky * kSide + kx) * channels + lane);
                sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_loadu_ps(value), weight));
            }
        }
        _mm256_storeu_ps(out + lane, finish(sum, with, lane));
    }
}

/// Window column `Kx` of the window whose left edge is `Column - Kx` columns into a run.
template <std::size_t Stride, std::size_t Run, std::size_t Column, std::size_t Kx>
[[gnu::target("avx2"), gnu::always_inline]] inline void addTap(__m256 value, const __m256* weights,
                                                               __m256* sums) {
    // Tells at compile time whether a window of the run has this column under its tap Kx. With
    // stride 2 and a run of 4, column 4 is tap 0 of window 2 and tap 2 of window 1, while tap 1
    // falls between windows and adds nothing. Column >= Kx comes first because the subtraction is
    // unsigned.
    if constexpr (Column >= Kx && (Column - Kx) % Stride == 0 && (Column - Kx) / Stride < Run) {
        constexpr std::size_t kWindow = (Column - Kx) / Stride;
        sums[kWindow] = _mm256_add_ps(sums[kWindow], _mm256_mul_ps(value, weights[Kx]));
    }
}

/// Adds input column `Column` of a run, counted from its first window's left edge, to the windows
/// that cover it.
template <std::size_t Stride, std::size_t Run, std::size_t Column, std::size_t... Kx>
[[gnu::target("avx2"), gnu::always_inline]] inline void addColumn(__m256 value,
                                                                  const __m256* weights,
                                                                  __m256* sums,
                                                                  std::index_sequence<Kx...>) {
    (addTap<Stride, Run, Column, Kx>(value, weights, sums), ...);
}

// The fold over the comma operator runs from left to right, so columns are loaded in ascending
// order and each window receives its taps 0, 1 and 2 in that order.
template <std::size_t Stride, std::size_t Run, std::size_t... Column>
[[gnu::target("avx2"), gnu::always_inline]] inline void addColumns(const float* row,
                                                                   std::size_t channels,
                                                                   const __m256* weights,
                                                                   __m256* sums,
                                                                   std::index_sequence<Column...>) {
    (addColumn<Stride, Run, Column>(_mm256_loadu_ps(row + Column * channels), weights, sums,
                                    std::make_index_sequence<kSide>()),
     ...);
}

/// `Run` neighbouring output pixels whose windows lie inside the input, from column `left` on.
/// Each weight is loaded once for all of them, and each value once for all windows that share it;
/// each window still takes its taps from left to right.
template <std::size_t Blocks, std::size_t Stride, std::size_t Run>
[[gnu::target("avx2"), gnu::always_inline]] inline void convolveRun(const Rows& in,
                                                                    const Parameters& with,
                                                                    std::ptrdiff_t left,
                                                                    float* out) {
    // The columns that the run covers: 8 windows at stride 1 span 7 * 1 + 3 = 10, and 4 windows at
    // stride 2 span 3 * 2 + 3 = 9. All of them are read, so the caller must ensure that they lie
    // inside the row.
    constexpr std::size_t kColumns = (Run - 1) * Stride + kSide;
    const std::size_t channels = in.channels;
    const std::size_t blocks = Blocks != 0 ? Blocks : channels / kLanes;
    for (std::size_t block = 0; block < blocks; ++block) {
        const std::size_t lane = block * kLanes;
        const __m256 bias = _mm256_loadu_ps(with.bias + lane);
        // One accumulator for each window, all starting from the same bias. They gather all three
        // rows before anything is clamped or stored.
        __m256 sums[Run];
        std::fill_n(sums, Run, bias);
        // Unrolled, the rows would need more registers than there are.
#pragma GCC unroll 1
        for (std::size_t ky = 0; ky < kSide; ++ky) {
            __m256 weights[kSide];
            for (std::size_t kx = 0; kx < kSide; ++kx) {
                weights[kx] = _mm256_loadu_ps(with.weights + (ky * kSide + kx) * channels + lane);
            }
            const float* row = in.rows[ky] + left * static_cast<std::ptrdiff_t>(channels) +
                               static_cast<std::ptrdiff_t>(lane);
            addColumns<Stride, Run>(row, channels, weights, sums,
                                    std::make_index_sequence<kColumns>());
        }
        for (std::size_t i = 0; i < Run; ++i) {
            _mm256_storeu_ps(out + i * channels + lane, finish(sums[i], with, lane));
        }
    }
}

/// An output pixel whose window overhangs the input.
[[gnu::target("avx2")]] void convolveEdge(const Rows& in, const Parameters& with,
                                          std::ptrdiff_t left, float* out) {
    // Leaves out the taps that lie beside the row. For left = -1, taps 1 and 2 remain on an input
    // at least two columns wide.
    const Taps taps = tapsInside(left, in.width);
    convolvePixel<0>(in, with, left, taps.first, taps.last, out);
}

/// One row of outputs: the pixels whose window lies inside the input take all three taps of a row,
/// several at a time. Where they do not make whole runs, the last run overlaps the one before it.
template <std::size_t Blocks, std::size_t Stride>
[[gnu::target("avx2")]] void convolveRow(const Rows& in, const Parameters& with,
                                         std::size_t outputWidth, float* out) {
    constexpr std::size_t kRun = Stride == 1 ? kRunOfStride1 : kRunOfStride2;
    // The range from first to end holds the pixels whose windows need no column clipping. An input
    // 16 wide with padding 1 and stride 1 gives 1 to 15, so pixels 0 and 15 are edges. The
    // unsigned subtraction below needs first <= end.
    const auto [first, end] =
        interiorColumns(outputWidth, in.width, static_cast<std::size_t>(in.padding), Stride);
    const auto leftOf = [&](std::size_t x) {
        return static_cast<std::ptrdiff_t>(x * Stride) - in.padding;
    };
    const auto edges = [&](std::size_t from, std::size_t to) {
        for (std::size_t x = from; x < to; ++x) {
            convolveEdge(in, with, leftOf(x), out + x * in.channels);
        }
    };
    edges(0, first);
    if (end - first >= kRun) {
        for (std::size_t x = first; x < end; x += kRun) {
            // With first = 1, end = 15 and runs of 8, the starts are 1 and min(9, 7) = 7. Pixels 7
            // and 8 are computed twice from the same input and get the same values.
            const std::size_t start = std::min(x, end - kRun);
            convolveRun<Blocks, Stride, kRun>(in, with, leftOf(start), out + start * in.channels);
        }
    } else {
        // With fewer pixels than a run, end - kRun would reach back before first, into windows
        // that overhang the input, or wrap below zero. They are therefore computed singly, with
        // all three taps.
        for (std::size_t x = first; x < end; ++x) {
            convolvePixel<Blocks>(in, with, leftOf(x), 0, kSide, out + x * in.channels);
        }
    }
    edges(end, outputWidth);
}

using RowKernel = void (*)(const Rows&, const Parameters&, std::size_t, float*);

// 8, 16, 24 and 32 channels get a kernel with a fixed block count; others use the one that works
// it out at run time. The division is exact because isOwn requires a multiple of 8.
template <std::size_t Stride>
RowKernel kernelFor(std::size_t channels) {
    switch (channels / kLanes) {
    case 1:
        return convolveRow<1, Stride>;
    case 2:
        return convolveRow<2, Stride>;
    case 3:
        return convolveRow<3, Stride>;
    case 4:
        return convolveRow<4, Stride>;
    default:
        return convolveRow<0, Stride>;
    }
}

// Uses AVX intrinsics and so carries the target itself; it must run only after the processor check
// in of(). Empty slopes become null, which finish() takes as no PReLU.
[[gnu::target("avx2")]] Parameters parametersOf(const std::vector<float>& weights,
                                                const std::vector<float>& bias,
                                                const std::vector<float>& slopes, float min,
                                                float max) {
    return {weights.data(), bias.data(), slopes.empty() ? nullptr : slopes.data(),
            _mm256_set1_ps(min), _mm256_set1_ps(max)};
}

} // namespace

std::unique_ptr<Depthwise> Depthwise::of(const Layer& layer, const Shape& input,
                                         const Shape& output) {
    // The kernels are compiled for AVX2 whatever the build's own target is, so support has to be
    // tested at run time. Null tells the caller that the layer is not taken.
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
    // Dereferenced without a test: a layer given to the constructor must have passed isOwn.
    const auto limits = *clampOf(layer.activation);
    min_ = limits[0];
    max_ = limits[1];
    // The layer holds [channel][tap].
    const std::size_t channels = input.channels;
    weights_.resize(kTaps * channels);
    for (std::size_t c = 0; c < channels; ++c) {
        for (std::size_t tap = 0; tap < kTaps; ++tap) {
            // Afterwards the weights of one tap lie side by side for neighbouring channels, so
            // that one load fetches eight. With 16 channels, tap 4 of channel 3 moves from 3 * 9 +
            // 4 = 31 to 4 * 16 + 3 = 67.
            weights_[tap * channels + c] = layer.weights[c * kTaps + tap];
        }
    }
}

// Takes over a following PReLU, so that its slopes are applied as each sum is stored. A true
// result means that this layer now does the work of next. Once slopes are held, further layers are
// refused.
bool Depthwise::absorb(const Layer& next) {
    std::optional<std::vector<float>> slopes =
        slopes_.empty() ? preluSlopesOf(next, output_.channels, output_.channels) : std::nullopt;
    if (slopes) {
        slopes_ = std::move(*slopes);
    }
    // Moving the vector out leaves the optional engaged, so this still tells whether slopes were
    // taken.
    return slopes.has_value();
}

void Depthwise::run(const float* input, float* output) {
    const std::size_t channels = input_.channels;
    const Parameters with = parametersOf(weights_, bias_, slopes_, min_, max_);
    // isOwn has limited the stride, so whatever is not 1 is handled as 2.
    const RowKernel kernel = stride_ == 1 ? kernelFor<1>(channels) : kernelFor<2>(channels);
    for (std::size_t y = 0; y < output_.height; ++y) {
        // The kernels clip columns but not rows, so all three pointers must be readable for a full
        // input row. zeros_ has that length and is passed for window rows outside the input.
        const Rows rows{windowRows(input, input_, y, stride_, padding_, zeros_), input_.width,
                        channels, static_cast<std::ptrdiff_t>(padding_)};
        kernel(rows, with, output_.width, output + y * output_.width * channels);
    }
}

// Expects a 3x3 window without dilation and one group per channel. The result has the clamp
// applied but no PReLU, since it looks at this layer alone.
std::vector<float> plainDepthwise(const Layer& layer, const Shape& input, const Shape& output,
                                  const std::vector<float>& values) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // A layer without a clamp gets infinite limits here, whereas Depthwise::of turns it down.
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
                    // The tap number splits into window row and column: tap 5 is row 1, column 2.
                    // With stride 2 and padding 1, output row 3 then reads input row 3 * 2 - 1 + 1
                    // = 6.
                    const std::ptrdiff_t inY = static_cast<std::ptrdiff_t>(y) * stride - padding +
                                               static_cast<std::ptrdiff_t>(tap / kSide);
                    const std::ptrdiff_t inX = static_cast<std::ptrdiff_t>(x) * stride - padding +
                                               static_cast<std::ptrdiff_t>(tap % kSide);
                    // Taps outside the input are skipped, which amounts to padding with zeros. The
                    // signed coordinates let the test catch positions above and left of the input.
                    if (inY >= 0 && inY < height && inX >= 0 && inX < width) {
                        const auto at = static_cast<std::size_t>(inY * width + inX) * channels + c;
                        // The weights are still in the layer's [channel][tap] order here, unlike
                        // those in weights_.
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
