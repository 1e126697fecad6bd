/*
 * Convolves 3 x 3 windows over one to four input channels with AVX2, eight output channels at a
 * time. `of` accepts or declines a layer, and the constructor reorders its weights so that
 * neighbouring outputs load as one vector. Both run methods describe their input's layout as a
 * `Source` and pick a kernel compiled for that layout, channel count and stride; `convolve` then
 * calls it once for each output row. A row kernel treats the edge columns pixel by pixel and the
 * interior in runs of eight. The plain loops at the end add the same terms in the same order.
 */
#include "inference/narrow_convolution.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace kestova::inference {
namespace {

constexpr std::size_t kSide = 3;
constexpr std::size_t kTaps = kSide * kSide;
constexpr std::size_t kLanes = 8;
constexpr std::size_t kMaxInputs = 4;
constexpr int kMaxStride = 2;
/// Output pixels that one pass over their windows computes together: enough sums in flight to
/// hide the latency of a multiply-add.
constexpr std::size_t kRun = 8;

// The kernels rely on these conditions without testing them again. The weight count bounds their
// indexing: 16 outputs of 3 inputs need 16 * 9 * 3 = 432 weights. Outputs in multiples of 8 leave
// no partial vector, and an activation that `clampOf` declines could not be applied as the results
// are stored.
bool isOwn(const Layer& layer, const Shape& input) {
    const Window& window = layer.window;
    return layer.isConvolution() && layer.groups == 1 && !input.flat && input.channels >= 1 &&
           input.channels <= kMaxInputs && layer.outputChannels > 0 &&
           layer.outputChannels % kLanes == 0 &&
           layer.weights.size() ==
               static_cast<std::size_t>(layer.outputChannels) * kTaps * input.channels &&
           window.width == kSide && window.height == kSide && window.dilation == 1 &&
           window.stride >= 1 && window.stride <= kMaxStride && clampOf(layer.activation);
}

/// The input rows of one output row, and where in them a value lies.
struct Rows {
    // Indexed by window row. Entries outside `inside` stay null, so a kernel must keep its row
    // loop within those bounds.
    std::array<const float*, kSide> rows;
    /// The window rows that fall inside the input.
    Taps inside;
    std::size_t width;
    // Signed, because the left edge of a window at the border is negative.
    std::ptrdiff_t padding;
    /// Floats from one input channel to the next.
    std::ptrdiff_t channelStep;
};

struct Parameters {
    // Ordered by tap, input channel and output channel. These pointers borrow the vectors of the
    // layer, which must outlive this.
    const float* weights;
    const float* bias;
    std::size_t outputs;
    __m256 min;
    __m256 max;
};

/// Sums in the order of the plain loops: window row, input channel, window column.
[[gnu::target("avx2,fma"), gnu::always_inline]] inline __m256 multiplyAdd(__m256 value,
                                                                          __m256 weight,
                                                                          __m256 sum) {
    // Rounds once for the product and sum together, as `std::fma` does in the plain loops.
    return _mm256_fmadd_ps(value, weight, sum);
}

/// Convolutions of `Inputs` channels that lie `PixelStep` floats apart from one pixel to the next.
template <std::size_t Inputs, std::size_t PixelStep, std::size_t Stride>
struct Kernel {
    /// One output pixel from the window columns `columns` of the rows inside the input, which
    /// start at column `left`.
    [[gnu::target("avx2,fma")]] static void pixel(const Rows& in, const Parameters& with,
                                                  std::ptrdiff_t left, Taps columns, float* out) {
        // Taps outside the input are left out of the loops, which gives the effect of zero padding
        // without reading any padding.
        for (std::size_t lane = 0; lane < with.outputs; lane += kLanes) {
            __m256 sum = _mm256_loadu_ps(with.bias + lane);
            for (std::size_t ky = in.inside.first; ky < in.inside.last; ++ky) {
                for (std::size_t c = 0; c < Inputs; ++c) {
                    const float* values =
                        in.rows[ky] + static_cast<std::ptrdiff_t>(c) * in.channelStep;
                    for (std::size_t kx = columns.first; kx < columns.last; ++kx) {
                        // With 3 inputs and 16 outputs, row 1, column 2, channel 1 and lane 8 give
                        // ((1 * 3 + 2) * 3 + 1) * 16 + 8 = 264, where the weights of outputs 8 to
                        // 15 for that tap start.
                        const __m256 weight = _mm256_loadu_ps(
                            with.weights + ((ky * kSide + kx) * Inputs + c) * with.outputs + lane);
                        // One input value feeds eight outputs. `left` may be negative, but
                        // `columns` starts at the first tap inside, so the sum is a valid column:
                        // left -1 with tap 1 reads column 0.
                        const __m256 value = _mm256_broadcast_ss(
                            values + (left + static_cast<std::ptrdiff_t>(kx)) *
                                         static_cast<std::ptrdiff_t>(PixelStep));
                        sum = multiplyAdd(value, weight, sum);
                    }
                }
            }
            _mm256_storeu_ps(out + lane, _mm256_min_ps(_mm256_max_ps(sum, with.min), with.max));
        }
    }

    /// `kRun` neighbouring output pixels whose windows lie inside the input across, from column
    /// `left` on. Each input value is loaded once for all the windows that share it, and each
    /// weight once for all of them.
    [[gnu::target("avx2,fma")]] static void run(const Rows& in, const Parameters& with,
                                                std::ptrdiff_t left, float* out) {
        // Input columns that eight windows span together: 7 * 1 + 3 = 10 at stride 1, and 7 * 2 +
        // 3 = 17 at stride 2.
        constexpr std::size_t kColumns = (kRun - 1) * Stride + kSide;
        for (std::size_t lane = 0; lane < with.outputs; lane += kLanes) {
            const __m256 bias = _mm256_loadu_ps(with.bias + lane);
            // One sum for each window of the run, all starting from the same bias. They stay apart
            // until the store, so window i ends up in output pixel i.
            __m256 sums[kRun];
            std::fill_n(sums, kRun, bias);
            for (std::size_t ky = in.inside.first; ky < in.inside.last; ++ky) {
                for (std::size_t c = 0; c < Inputs; ++c) {
                    __m256 weights[kSide];
                    for (std::size_t kx = 0; kx < kSide; ++kx) {
                        weights[kx] = _mm256_loadu_ps(
                            with.weights + ((ky * kSide + kx) * Inputs + c) * with.outputs + lane);
                    }
                    // Points at the first window's left column. There is no border test from here
                    // on, so the caller must pass only runs whose windows lie inside across; rows
                    // are still limited by `in.inside`.
                    const float* values = in.rows[ky] +
                                          left * static_cast<std::ptrdiff_t>(PixelStep) +
                                          static_cast<std::ptrdiff_t>(c) * in.channelStep;
                    convolveColumns(values, weights, sums, std::make_index_sequence<kColumns>());
                }
            }
            for (std::size_t i = 0; i < kRun; ++i) {
                _mm256_storeu_ps(out + i * with.outputs + lane,
                                 _mm256_min_ps(_mm256_max_ps(sums[i], with.min), with.max));
            }
        }
    }

    /// Adds input column `Column` of a run, counted from its first window's left edge, to the
    /// windows that cover it. Columns go in order, so each window takes its taps from left to
    /// right.
    template <std::size_t... Column>
    [[gnu::target("avx2,fma"), gnu::always_inline]] static void convolveColumns(
        const float* values, const __m256* weights, __m256* sums, std::index_sequence<Column...>) {
        (convolveColumn<Column>(values, weights, sums), ...);
    }

    template <std::size_t Column>
    [[gnu::target("avx2,fma"), gnu::always_inline]] static void convolveColumn(
        const float* values, const __m256* weights, __m256* sums) {
        // The column is a template argument, so the offsets and the choice of windows below are
        // settled at compile time.
        const __m256 value = _mm256_broadcast_ss(values + Column * PixelStep);
        addColumn<Column>(value, weights, sums, std::make_index_sequence<kSide>());
    }

    template <std::size_t Column, std::size_t... Kx>
    [[gnu::target("avx2,fma"), gnu::always_inline]] static void addColumn(
        __m256 value, const __m256* weights, __m256* sums, std::index_sequence<Kx...>) {
        (addTap<Column, Kx>(value, weights, sums), ...);
    }

    /// Window column `Kx` of the window whose left edge is `Column - Kx` columns into the run.
    template <std::size_t Column, std::size_t Kx>
    [[gnu::target("avx2,fma"), gnu::always_inline]] static void addTap(__m256 value,
                                                                       const __m256* weights,
                                                                       __m256* sums) {
        // Drops the pairs of column and tap that belong to no window of the run. At stride 2,
        // column 4 is tap 0 of window 2 and tap 2 of window 1, while tap 1 would need an odd left
        // edge. Column 16 is tap 2 of window 7, but its tap 0 would belong to window 8, past the
        // run. `Column >= Kx` comes first because the subtraction is unsigned.
        if constexpr (Column >= Kx && (Column - Kx) % Stride == 0 &&
                      (Column - Kx) / Stride < kRun) {
            constexpr std::size_t kWindow = (Column - Kx) / Stride;
            sums[kWindow] = multiplyAdd(value, weights[Kx], sums[kWindow]);
        }
    }

    /// One row of outputs. Where the pixels whose windows lie inside the input do not make whole
    /// runs, the last run overlaps the one before it.
    static void row(const Rows& in, const Parameters& with, std::size_t outputWidth, float* out) {
        // Splits the row into left edge, interior and right edge. Only the interior may use `run`,
        // or `pixel` with all three taps.
        const auto [first, end] =
            interiorColumns(outputWidth, in.width, static_cast<std::size_t>(in.padding), Stride);
        const auto leftOf = [&](std::size_t x) {
            // Converts before subtracting, since column 0 with padding 1 starts at -1.
            return static_cast<std::ptrdiff_t>(x * Stride) - in.padding;
        };
        const auto edge = [&](std::size_t x) {
            pixel(in, with, leftOf(x), tapsInside(leftOf(x), in.width), out + x * with.outputs);
        };
        for (std::size_t x = 0; x < first; ++x) {
            edge(x);
        }
        // With at least `kRun` interior pixels, `end - kRun` cannot fall below `first`, so the
        // last run may be shifted back without leaving the interior.
        if (end - first >= kRun) {
            for (std::size_t x = first; x < end; x += kRun) {
                // For an interior from 1 to 20 (exclusive) the runs start at 1, 9 and 12 rather
                // than 17. Pixels 12 to 16 are computed twice and overwritten with the same
                // values, which is harmless because a run reads nothing from the output.
                const std::size_t start = std::min(x, end - kRun);
                run(in, with, leftOf(start), out + start * with.outputs);
            }
        } else {
            // An interior too narrow for one run goes pixel by pixel, with no taps to cut off.
            for (std::size_t x = first; x < end; ++x) {
                pixel(in, with, leftOf(x), {0, kSide}, out + x * with.outputs);
            }
        }
        for (std::size_t x = end; x < outputWidth; ++x) {
            edge(x);
        }
    }
};

using RowKernel = void (*)(const Rows&, const Parameters&, std::size_t, float*);

// In planes the next pixel is one float away; in channel-last values it is `Inputs` floats away.
template <bool Planes, std::size_t Inputs>
RowKernel kernelOf(std::size_t stride) {
    constexpr std::size_t kPixelStep = Planes ? 1 : Inputs;
    // Any stride but 1 gets the kernel for 2, which holds because `isOwn` admits no others.
    return stride == 1 ? Kernel<Inputs, kPixelStep, 1>::row : Kernel<Inputs, kPixelStep, 2>::row;
}

template <bool Planes>
RowKernel kernelFor(std::size_t inputs, std::size_t stride) {
    switch (inputs) {
    case 1:
        return kernelOf<Planes, 1>(stride);
    case 2:
        return kernelOf<Planes, 2>(stride);
    case 3:
        return kernelOf<Planes, 3>(stride);
    // Reached for four channels, as `isOwn` limits the count to 1 to 4.
    default:
        return kernelOf<Planes, kMaxInputs>(stride);
    }
}

// Needs AVX2 itself to fill the limit vectors, so it may be called only on a processor that `of`
// has accepted.
[[gnu::target("avx2")]] Parameters parametersOf(const std::vector<float>& weights,
                                                const std::vector<float>& bias, std::size_t outputs,
                                                float min, float max) {
    return {weights.data(), bias.data(), outputs, _mm256_set1_ps(min), _mm256_set1_ps(max)};
}

/// Where the values of an input lie: the floats from one row to the next and from one channel to
/// the next.
struct Source {
    const float* values;
    std::size_t rowStep;
    std::size_t channelStep;
};

struct Geometry {
    Shape input;
    Shape output;
    std::size_t stride;
    std::size_t padding;
};

// Goes down the output rows, finds the input rows under each window and leaves the columns to the
// kernel. Pixels are written channel-last, so consecutive rows lie width * channels floats apart.
void convolve(const Source& source, const Geometry& geometry, RowKernel kernel,
              const Parameters& with, float* output) {
    const Shape& input = geometry.input;
    const std::size_t outputRow = geometry.output.width * geometry.output.channels;
    for (std::size_t y = 0; y < geometry.output.height; ++y) {
        // Negative while the window hangs over the top. With padding 1 the first output row has
        // top -1, so window row 0 is left out and window rows 1 and 2 read input rows 0 and 1.
        const auto top = static_cast<std::ptrdiff_t>(y * geometry.stride) -
                         static_cast<std::ptrdiff_t>(geometry.padding);
        Rows rows{{},
                  tapsInside(top, input.height),
                  input.width,
                  static_cast<std::ptrdiff_t>(geometry.padding),
                  static_cast<std::ptrdiff_t>(source.channelStep)};
        for (std::size_t ky = rows.inside.first; ky < rows.inside.last; ++ky) {
            // The cast back to unsigned holds because `inside` starts where `top + ky` reaches 0.
            rows.rows[ky] =
                source.values +
                static_cast<std::size_t>(top + static_cast<std::ptrdiff_t>(ky)) * source.rowStep;
        }
        kernel(rows, with, geometry.output.width, output + y * outputRow);
    }
}

} // namespace

std::unique_ptr<NarrowConvolution> NarrowConvolution::of(const Layer& layer, const Shape& input,
                                                         const Shape& output) {
    // The kernels are compiled for AVX2 and FMA through function attributes, so the processor must
    // be asked before an object that calls them exists.
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma") || !isOwn(layer, input)) {
        return nullptr;
    }
    return std::make_unique<NarrowConvolution>(layer, input, output);
}

NarrowConvolution::NarrowConvolution(const Layer& layer, const Shape& input, const Shape& output)
    : input_(input),
      output_(output),
      stride_(static_cast<std::size_t>(layer.window.stride)),
      padding_(static_cast<std::size_t>(layer.window.padding)),
      bias_(layer.bias) {
    // Dereferenced without a test, so the layer must already have passed `isOwn`, as it has when
    // it comes through `of`.
    const auto limits = *clampOf(layer.activation);
    min_ = limits[0];
    max_ = limits[1];
    // The layer holds [output][tap][input].
    const std::size_t inputs = input.channels;
    const std::size_t outputs = output.channels;
    weights_.resize(kTaps * inputs * outputs);
    // Turns the order around so that the outputs of one tap and input lie side by side. With 3
    // inputs and 8 outputs, weight 5 of output 2 moves from 2 * 27 + 5 = 59 to 5 * 8 + 2 = 42.
    for (std::size_t o = 0; o < outputs; ++o) {
        for (std::size_t i = 0; i < kTaps * inputs; ++i) {
            weights_[i * outputs + o] = layer.weights[o * kTaps * inputs + i];
        }
    }
}

void NarrowConvolution::run(const float* input, float* output) {
    // Channel-last: a row takes width * channels floats and the next channel is the next float.
    const Source source{input, input_.width * input_.channels, 1};
    convolve(source, {input_, output_, stride_, padding_},
             kernelFor<false>(input_.channels, stride_),
             parametersOf(weights_, bias_, output_.channels, min_, max_), output);
}

void NarrowConvolution::runOnPlanes(const ncnn::Mat& input, float* output) {
    // Planes: a row takes `width` floats, and channels lie `cstep` floats apart, which can exceed
    // width * height because ncnn pads planes for alignment.
    const Source source{input.row(0), input_.width, input.cstep};
    convolve(source, {input_, output_, stride_, padding_},
             kernelFor<true>(input_.channels, stride_),
             parametersOf(weights_, bias_, output_.channels, min_, max_), output);
}

std::vector<float> plainNarrowConvolution(const Layer& layer, const Shape& input,
                                          const Shape& output, const std::vector<float>& values) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // An activation that cannot be written as a clamp leaves the sums unlimited here; it is not
    // applied.
    const auto limits = clampOf(layer.activation).value_or(std::array{-kInfinity, kInfinity});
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
                for (std::size_t ky = 0; ky < kSide; ++ky) {
                    const std::ptrdiff_t inY = static_cast<std::ptrdiff_t>(y) * stride - padding +
                                               static_cast<std::ptrdiff_t>(ky);
                    // Channels go outside the window columns, as in the fast kernel.
                    // Floating-point sums depend on their order, so swapping these loops could
                    // change the last bits of a result.
                    for (std::size_t c = 0; c < inputs; ++c) {
                        for (std::size_t kx = 0; kx < kSide; ++kx) {
                            const std::ptrdiff_t inX = static_cast<std::ptrdiff_t>(x) * stride -
                                                       padding + static_cast<std::ptrdiff_t>(kx);
                            // Skips a padded tap instead of adding a zero product, as the kernel
                            // does by narrowing its loops.
                            if (inY < 0 || inY >= height || inX < 0 || inX >= width) {
                                continue;
                            }
                            const auto at =
                                static_cast<std::size_t>(inY * width + inX) * inputs + c;
                            // Reads the layer's own order of output, tap and input, without the
                            // reordering that the constructor does.
                            const float weight =
                                layer.weights[(o * kTaps + ky * kSide + kx) * inputs + c];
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
