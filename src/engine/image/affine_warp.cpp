#include "engine/image/affine_warp.h"

#include "engine/image/sampling.h"
#include "engine/support/numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace kestova {
namespace {

/// One target pixel. The vector path hands over every lane that it cannot sample, so this is also
/// the arithmetic that its lanes repeat, operation for operation.
template <int Channels>
void warpPixel(const PixelView& source, const AffineMap& m, int x, int y, std::uint8_t* target) {
    const float targetX = toFloat(x);
    const float targetY = toFloat(y);
    const float sourceX = m[0] * targetX + m[1] * targetY + m[2];
    const float sourceY = m[3] * targetX + m[4] * targetY + m[5];
    if (sampleBilinear<Channels>(source, sourceX, sourceY, target)) {
        return;
    }
    const int nearestColumn = std::clamp(truncated(sourceX), 0, source.width - 1);
    const int nearestRow = std::clamp(truncated(sourceY), 0, source.height - 1);
    std::copy_n(source.pixel(nearestColumn, nearestRow), Channels, target);
}

template <int Channels>
void warpPlain(const PixelView& source, const AffineMap& m, int width, int height,
               std::uint8_t* target) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, target += Channels) {
            warpPixel<Channels>(source, m, x, y, target);
        }
    }
}

#if defined(__x86_64__)

constexpr int kLanes = 8;
constexpr int kOne = 1 << kBilinearWeightBits;

/// Whether every byte offset into the source fits 32 bits, with the rows in memory order.
bool hasSmallOffsets(const PixelView& source) {
    constexpr std::ptrdiff_t kLargest = std::numeric_limits<int>::max();
    return source.stride >= source.rowBytes() && source.stride <= kLargest &&
           (source.height - 1) * source.stride + source.rowBytes() <= kLargest;
}

/// Bytes `low` and `high` of each 32-bit lane, as two 16-bit values; -1 gives a zero.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i pairOf(__m256i words, int low,
                                                                  int high) {
    constexpr unsigned kZero = 0x80;
    const auto byte = [](int index) { return index < 0 ? kZero : static_cast<unsigned>(index); };
    const unsigned lane = byte(low) | kZero << 8 | byte(high) << 16 | kZero << 24;
    // A shuffle counts bytes from the start of its 128-bit half: lane k adds 4 k to each.
    const __m256i start = _mm256_setr_epi32(0, 0x04040404, 0x08080808, 0x0C0C0C0C, 0, 0x04040404,
                                            0x08080808, 0x0C0C0C0C);
    return _mm256_shuffle_epi8(words,
                               _mm256_add_epi8(_mm256_set1_epi32(static_cast<int>(lane)), start));
}

/// Where `far` starts, in bytes after `near`.
template <int Channels>
constexpr int kFarShift = Channels == 3 ? 2 : Channels;

/// One row of eight samples: in each lane the four bytes from where the sample's pixel starts, and
/// for three or four channels four more from `kFarShift` on, which between them hold the pixel and
/// its right neighbour. For one channel the lower row's four bytes start two before the pixel, so
/// that no read goes past the last pixel of the source.
struct Words {
    __m256i near;
    __m256i far;
};

template <int Channels>
[[gnu::target("avx2"), gnu::always_inline]] inline Words gatherRow(const std::uint8_t* data,
                                                                   __m256i offsets, __m256i mask) {
    const __m256i none = _mm256_setzero_si256();
    const __m256i near =
        _mm256_mask_i32gather_epi32(none, reinterpret_cast<const int*>(data), offsets, mask, 1);
    if constexpr (Channels <= 2) {
        return {near, none};
    } else {
        return {near, _mm256_mask_i32gather_epi32(
                          none, reinterpret_cast<const int*>(data + kFarShift<Channels>), offsets,
                          mask, 1)};
    }
}

/// Channel `C` of the pixels and of their right neighbours, as 16-bit pairs.
template <int Channels, int C, bool Lower>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i pairsOf(const Words& words) {
    if constexpr (Channels == 1) {
        return Lower ? pairOf(words.near, 2, 3) : pairOf(words.near, 0, 1);
    } else if constexpr (Channels == 2) {
        return pairOf(words.near, C, C + 2);
    } else if constexpr (Channels == 3 && C == 0) {
        return pairOf(words.near, 0, 3);
    } else if constexpr (Channels == 3 && C == 2) {
        return pairOf(words.far, 0, 3);
    } else {
        return _mm256_or_si256(pairOf(words.near, C, -1),
                               pairOf(words.far, -1, C + Channels - kFarShift<Channels>));
    }
}

/// What `sampleBilinear` computes for each lane.
struct Weights {
    /// The left pixel's weight, and in the upper 16 bits the right one's.
    __m256i across;
    __m256i top;
    __m256i bottom;
};

/// Channel `C` of the eight samples, in byte `C` of each lane. The sums are those of
/// `sampleBilinear` and fit 32 bits: at most 255 << 22.
template <int Channels, int C>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i blendChannel(const Words& upper,
                                                                        const Words& lower,
                                                                        const Weights& weights) {
    const __m256i above = _mm256_madd_epi16(pairsOf<Channels, C, false>(upper), weights.across);
    const __m256i below = _mm256_madd_epi16(pairsOf<Channels, C, true>(lower), weights.across);
    const __m256i sum = _mm256_add_epi32(_mm256_mullo_epi32(above, weights.top),
                                         _mm256_mullo_epi32(below, weights.bottom));
    return _mm256_slli_epi32(_mm256_srli_epi32(sum, 2 * kBilinearWeightBits), 8 * C);
}

template <int Channels, int... C>
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i blend(
    const Words& upper, const Words& lower, const Weights& weights,
    std::integer_sequence<int, C...> /*channels*/) {
    __m256i pixels = _mm256_setzero_si256();
    ((pixels = _mm256_or_si256(pixels, blendChannel<Channels, C>(upper, lower, weights))), ...);
    return pixels;
}

/// For each half of a vector, the shuffle that closes up the first `Channels` bytes of its four
/// lanes at its start.
template <int Channels>
constexpr std::array<char, 16> kClosingBytes = [] {
    std::array<char, 16> bytes{};
    bytes.fill(static_cast<char>(0x80));
    for (int pixel = 0; pixel < 4; ++pixel) {
        for (int c = 0; c < Channels; ++c) {
            bytes[static_cast<std::size_t>(pixel * Channels + c)] =
                static_cast<char>(4 * pixel + c);
        }
    }
    return bytes;
}();

/// The 32-bit lanes of the two closed-up halves, in order, and then anything.
template <int Channels>
constexpr std::array<int, kLanes> kClosingLanes = [] {
    std::array<int, kLanes> lanes{};
    for (int i = 0; i < Channels; ++i) {
        lanes[static_cast<std::size_t>(i)] = i;
        lanes[static_cast<std::size_t>(Channels + i)] = 4 + i;
    }
    return lanes;
}();

/// Writes the first `Channels` bytes of each lane: a row of eight pixels.
template <int Channels>
[[gnu::target("avx2"), gnu::always_inline]] inline void store(__m256i pixels,
                                                              std::uint8_t* target) {
    if constexpr (Channels == 4) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target), pixels);
    } else {
        const __m128i half =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(kClosingBytes<Channels>.data()));
        const __m256i order =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kClosingLanes<Channels>.data()));
        const __m256i closed = _mm256_permutevar8x32_epi32(
            _mm256_shuffle_epi8(pixels, _mm256_set_m128i(half, half)), order);
        const __m128i first = _mm256_castsi256_si128(closed);
        if constexpr (Channels == 1) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(target), first);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target), first);
        }
        if constexpr (Channels == 3) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(target + 16),
                             _mm256_extracti128_si256(closed, 1));
        }
    }
}

/// Eight target pixels a step, each in a lane: their source positions, whether those have a
/// sample, the weights, the neighbours gathered from the source, the blend. A lane without a
/// sample, and the pixels after the last whole step of a row, go to `warpPixel`.
template <int Channels>
[[gnu::target("avx2")]] void warpAvx2(const PixelView& source, const AffineMap& m, int width,
                                      int height, std::uint8_t* target) {
    const __m256 scaleX = _mm256_set1_ps(m[0]);
    const __m256 shiftX = _mm256_set1_ps(m[2]);
    const __m256 scaleY = _mm256_set1_ps(m[3]);
    const __m256 shiftY = _mm256_set1_ps(m[5]);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 lastX = _mm256_set1_ps(toFloat(source.width - 1));
    const __m256 lastY = _mm256_set1_ps(toFloat(source.height - 1));
    const __m256 one = _mm256_set1_ps(1);
    const __m256 weightOne = _mm256_set1_ps(kOne);
    const __m256i wholeWeight = _mm256_set1_epi32(kOne);
    const auto stride = static_cast<int>(source.stride);
    const __m256i rowStride = _mm256_set1_epi32(stride);
    // See `Words` for a lower row of one channel.
    const __m256i toLower = _mm256_set1_epi32(Channels == 1 ? stride - 2 : stride);
    const __m256i laneSteps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const auto channels = std::make_integer_sequence<int, Channels>{};

    for (int y = 0; y < height; ++y) {
        const __m256 alongX = _mm256_set1_ps(m[1] * toFloat(y));
        const __m256 alongY = _mm256_set1_ps(m[4] * toFloat(y));
        int x = 0;
        for (; x + kLanes <= width; x += kLanes, target += kLanes * Channels) {
            const __m256 columns =
                _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(x), laneSteps));
            const __m256 sourceX =
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(scaleX, columns), alongX), shiftX);
            const __m256 sourceY =
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(scaleY, columns), alongY), shiftY);
            const __m256 inside =
                _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(sourceX, zero, _CMP_GE_OQ),
                                            _mm256_cmp_ps(sourceY, zero, _CMP_GE_OQ)),
                              _mm256_and_ps(_mm256_cmp_ps(sourceX, lastX, _CMP_LT_OQ),
                                            _mm256_cmp_ps(sourceY, lastY, _CMP_LT_OQ)));
            const auto sampled = static_cast<unsigned>(_mm256_movemask_ps(inside));

            if (sampled != 0) {
                const __m256i column = _mm256_cvttps_epi32(sourceX);
                const __m256i row = _mm256_cvttps_epi32(sourceY);
                const __m256i left = _mm256_cvttps_epi32(_mm256_mul_ps(
                    _mm256_sub_ps(one, _mm256_sub_ps(sourceX, _mm256_cvtepi32_ps(column))),
                    weightOne));
                const __m256i top = _mm256_cvttps_epi32(_mm256_mul_ps(
                    _mm256_sub_ps(one, _mm256_sub_ps(sourceY, _mm256_cvtepi32_ps(row))),
                    weightOne));
                const Weights weights{
                    _mm256_or_si256(left,
                                    _mm256_slli_epi32(_mm256_sub_epi32(wholeWeight, left), 16)),
                    top, _mm256_sub_epi32(wholeWeight, top)};

                const __m256i mask = _mm256_castps_si256(inside);
                const __m256i offsets =
                    _mm256_add_epi32(_mm256_mullo_epi32(row, rowStride),
                                     _mm256_mullo_epi32(column, _mm256_set1_epi32(Channels)));
                const Words upper = gatherRow<Channels>(source.data, offsets, mask);
                const Words lower =
                    gatherRow<Channels>(source.data, _mm256_add_epi32(offsets, toLower), mask);
                store<Channels>(blend<Channels>(upper, lower, weights, channels), target);
            }
            for (unsigned rest = ~sampled & 0xFFU; rest != 0; rest &= rest - 1) {
                const int lane = std::countr_zero(rest);
                warpPixel<Channels>(source, m, x + lane, y, target + lane * Channels);
            }
        }
        for (; x < width; ++x, target += Channels) {
            warpPixel<Channels>(source, m, x, y, target);
        }
    }
}

#endif

} // namespace

void warpAffine(const PixelView& source, const AffineMap& toSource, int width, int height,
                std::uint8_t* target) {
#if defined(__x86_64__)
    if (!source.empty() && hasSmallOffsets(source) && __builtin_cpu_supports("avx2")) {
        withChannelCount(source.channels, [&](auto channels) {
            warpAvx2<channels>(source, toSource, width, height, target);
        });
        return;
    }
#endif
    warpAffinePlain(source, toSource, width, height, target);
}

void warpAffinePlain(const PixelView& source, const AffineMap& toSource, int width, int height,
                     std::uint8_t* target) {
    if (source.empty()) {
        return;
    }
    withChannelCount(source.channels, [&](auto channels) {
        warpPlain<channels>(source, toSource, width, height, target);
    });
}

} // namespace kestova
