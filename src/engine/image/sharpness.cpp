/*
 * Measures fine detail by running a four-neighbour Laplacian over a picture's interior, summing
 * the results and their squares down each column of bytes and taking the variance of each channel
 * from those sums; the largest one is the answer.
 */
#include "engine/image/sharpness.h"

#include "platform/pixels/vectorised.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kestova {
namespace {

/// Sums down each column of bytes, so that a row is one loop whatever the channel count.
struct ColumnSums {
    std::vector<std::uint32_t> values;
    // One square is at most 255 * 255 = 65,025, so 32 bits hold the sum of about 66,000 rows.
    std::vector<std::uint32_t> squares;
};

// `y` must have a row above and below it; index 0 of the sums is the first channel of column 1.
void addRow(const PixelView& image, int y, ColumnSums& sums) {
    vectorised([above = image.pixel(1, y - 1), left = image.pixel(0, y), centre = image.pixel(1, y),
                right = image.pixel(2, y), below = image.pixel(1, y + 1),
                count = sums.values.size(), values = sums.values.data(),
                squares = sums.squares.data()] {
        for (std::size_t i = 0; i < count; ++i) {
            const auto sum =
                static_cast<std::int16_t>(above[i] + below[i] + left[i] + right[i] - 4 * centre[i]);
            // Negative results count as 0: neighbours of 90 around 100 give 360 - 400 = -40, hence
            // 0, while neighbours of 110 give 40.
            const auto laplacian =
                static_cast<std::uint16_t>(std::clamp<std::int16_t>(sum, 0, 255));
            values[i] += laplacian;
            squares[i] += static_cast<std::uint16_t>(laplacian * laplacian);
        }
    });
}

double channelVariance(const ColumnSums& sums, std::size_t channel, std::size_t channels,
                       double pixels) {
    double total = 0;
    double squares = 0;
    for (std::size_t i = channel; i < sums.values.size(); i += channels) {
        total += sums.values[i];
        squares += sums.squares[i];
    }
    // The variance is the mean of the squares less the square of the mean: 0, 0, 0 and 40 give 400
    // - 100 = 300.
    const double mean = total / pixels;
    return squares / pixels - mean * mean;
}

} // namespace

float laplacianVariance(const PixelView& image) {
    if (image.empty() || image.width < 3 || image.height < 3) {
        return 0;
    }
    const auto channels = static_cast<std::size_t>(image.channels);
    const std::size_t columns = static_cast<std::size_t>(image.width - 2) * channels;
    ColumnSums sums{std::vector<std::uint32_t>(columns), std::vector<std::uint32_t>(columns)};
    for (int y = 1; y < image.height - 1; ++y) {
        addRow(image, y, sums);
    }

    const double pixels = static_cast<double>(image.width - 2) * (image.height - 2);
    double largest = 0;
    for (std::size_t channel = 0; channel < channels; ++channel) {
        largest = std::max(largest, channelVariance(sums, channel, channels, pixels));
    }
    return static_cast<float>(largest);
}

} // namespace kestova
