/*
 * Scales pictures with integer arithmetic in two passes: filterRow blends neighbouring columns of
 * a source row into 16-bit values, and blendRows blends two such rows into target bytes. Positions
 * and weights are worked out beforehand by tapsFor, and resizeRows reuses filtered rows between
 * target rows. The SSE2 path and the plain loop compute the same values, so both can work on one
 * row.
 */
#include "platform/pixels/bilinear_resize.h"

#include "platform/pixels/vectorised.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestova {
namespace {

// Two weights sum to 2048, or to 2049 when both round up. Even then 255 * 2049 >> 4 is 32655,
// which fits a signed 16-bit value.
constexpr float kWeightScale = 2048;
/// Bits dropped between the two passes, so that a filtered row fits 16 bits.
constexpr int kRowShift = 4;

using Weights = std::array<std::int16_t, 2>;

/// The two neighbouring source positions that make one target position.
struct Tap {
    int first = 0;
    int second = 0;
    Weights weights{};
};

std::int16_t toWeight(float share) {
    return static_cast<std::int16_t>(share * kWeightScale + 0.5F);
}

// Scaling 2 pixels to 4 gives a scale of 0.5. Position 0 has its centre at -0.25, so its share is
// clamped to 0 and the first pixel counts alone. Position 1 has its centre at 0.25 and gets the
// weights 1536 and 512.
Tap tapAt(int position, double scale, int sourceSize) {
    const auto centre = static_cast<float>((position + 0.5) * scale - 0.5);
    const auto first = static_cast<int>(centre);
    // At the far edge the last pixel takes the full weight, and second stays inside the source. A
    // source of one pixel gives 0 for both positions.
    if (first >= sourceSize - 1) {
        return {std::max(sourceSize - 2, 0), sourceSize - 1, {toWeight(0), toWeight(1)}};
    }
    const float share = std::max(0.0F, centre - static_cast<float>(first));
    return {first, first + 1, {toWeight(1 - share), toWeight(share)}};
}

std::vector<Tap> tapsFor(int sourceSize, int targetSize, int start, int count) {
    // The scale comes from the full sizes, not from the window, so a window gets the same pixels
    // as the whole picture.
    const double scale = static_cast<double>(sourceSize) / targetSize;
    std::vector<Tap> taps(static_cast<std::size_t>(count));
    for (Tap& tap : taps) {
        tap = tapAt(start++, scale, sourceSize);
    }
    return taps;
}

#if defined(__SSE2__)

/// Bytes that the vector path reads at a tap, and the values it writes for it.
constexpr int kVectorReadBytes = 8;
constexpr int kVectorWriteValues = 4;

template <int Channels>
__m128i filterPixel(const std::uint8_t* row, const Tap& tap) {
    const __m128i both = _mm_loadu_si64(row + std::ptrdiff_t{tap.first} * Channels);
    // Puts each channel of the second pixel next to the same channel of the first, so that madd
    // sums the weighted pair per channel. This relies on second being first + 1.
    const __m128i pairs = _mm_unpacklo_epi8(both, _mm_srli_epi64(both, 8 * Channels));
    const __m128i weights = _mm_set1_epi32(std::bit_cast<int>(tap.weights));
    const __m128i sums = _mm_madd_epi16(_mm_unpacklo_epi8(pairs, _mm_setzero_si128()), weights);
    return _mm_srai_epi32(sums, kRowShift);
}

/// Filters pairs of taps for as long as a vector read stays inside the row; returns how many.
template <int Channels>
std::size_t filterLeadingTaps(const std::uint8_t* row, std::ptrdiff_t rowBytes,
                              std::span<const Tap> taps, std::int16_t* filtered) {
    const std::ptrdiff_t lastStart = rowBytes - kVectorReadBytes;
    std::size_t i = 0;
    // Taps ascend, so checking the later one of a pair covers both. A row under 8 bytes makes
    // lastStart negative and leaves its taps to the plain loop.
    for (; i + 1 < taps.size() && std::ptrdiff_t{taps[i + 1].first} * Channels <= lastStart;
         i += 2) {
        const __m128i two = _mm_packs_epi32(filterPixel<Channels>(row, taps[i]),
                                            filterPixel<Channels>(row, taps[i + 1]));
        _mm_storeu_si64(filtered + i * Channels, two);
        _mm_storeu_si64(filtered + (i + 1) * Channels, _mm_unpackhi_epi64(two, two));
    }
    return i;
}

#else

constexpr int kVectorWriteValues = 0;

template <int Channels>
std::size_t filterLeadingTaps(const std::uint8_t*, std::ptrdiff_t, std::span<const Tap>,
                              std::int16_t*) {
    return 0;
}

#endif

template <int Channels>
void filterRow(const PixelView& source, int y, std::span<const Tap> taps, std::int16_t* filtered) {
    const std::uint8_t* row = source.row(y);
    std::size_t i = filterLeadingTaps<Channels>(row, source.rowBytes(), taps, filtered);
    for (; i < taps.size(); ++i) {
        const std::uint8_t* first = row + std::ptrdiff_t{taps[i].first} * Channels;
        const std::uint8_t* second = row + std::ptrdiff_t{taps[i].second} * Channels;
        const auto [a0, a1] = taps[i].weights;
        for (std::size_t c = 0; c < Channels; ++c) {
            filtered[i * Channels + c] =
                static_cast<std::int16_t>((first[c] * a0 + second[c] * a1) >> kRowShift);
        }
    }
}

void blendRows(const std::int16_t* upper, const std::int16_t* lower, Weights weights,
               std::size_t count, std::uint8_t* target) {
    vectorised([=, b0 = weights[0], b1 = weights[1]] {
        for (std::size_t i = 0; i < count; ++i) {
            // An even area of 200 is filtered to 25600; with two weights of 1024 each product
            // gives 400, and 802 >> 2 is 200 again. Shifting each product before the sum affects
            // the rounding, so the order matters for exact results.
            const auto high = static_cast<std::int16_t>((upper[i] * b0) >> 16);
            const auto low = static_cast<std::int16_t>((lower[i] * b1) >> 16);
            const auto rounded = static_cast<std::int16_t>(high + low + 2);
            target[i] = static_cast<std::uint8_t>(std::min<std::int16_t>(rounded >> 2, 255));
        }
    });
}

template <int Channels>
void resizeRows(const PixelView& source, std::span<const Tap> columns, std::span<const Tap> rows,
                std::uint8_t* target) {
    const std::size_t count = columns.size() * Channels;
    // A vector store writes four values per tap, so with fewer channels the last one runs past
    // count into this padding.
    std::vector<std::int16_t> upper(count + kVectorWriteValues);
    std::vector<std::int16_t> lower(upper.size());
    const Tap* previous = nullptr;
    for (const Tap& row : rows) {
        if (!previous || row.first != previous->first) {
            // One source row further down, the old lower row becomes the upper one and only the
            // new lower row needs filtering.
            if (previous && row.first == previous->second) {
                std::swap(upper, lower);
            } else {
                filterRow<Channels>(source, row.first, columns, upper.data());
            }
            filterRow<Channels>(source, row.second, columns, lower.data());
        }
        blendRows(upper.data(), lower.data(), row.weights, count, target);
        target += count;
        previous = &row;
    }
}

} // namespace

void resizeBilinear(const PixelView& source, int width, int height, std::uint8_t* target) {
    resizeBilinear(source, width, height, {0, 0, width, height}, target);
}

void resizeBilinear(const PixelView& source, int width, int height, const PixelWindow& window,
                    std::uint8_t* target) {
    // Serves the checks alone: target needs room only for the window, not for the whole scaled
    // picture.
    const PixelView scaled = PixelView::packed(target, width, height, source.channels);
    if (source.empty() || scaled.empty() || !scaled.contains(window)) {
        return;
    }
    // At equal sizes each tap gives its full weight to one pixel, so a copy yields the same bytes.
    if (width == source.width && height == source.height) {
        return copyPixels(source.part(window), target,
                          std::ptrdiff_t{window.width} * source.channels);
    }

    const std::vector<Tap> columns = tapsFor(source.width, width, window.x, window.width);
    const std::vector<Tap> rows = tapsFor(source.height, height, window.y, window.height);
    withChannelCount(source.channels,
                     [&](auto channels) { resizeRows<channels>(source, columns, rows, target); });
}

} // namespace kestova
