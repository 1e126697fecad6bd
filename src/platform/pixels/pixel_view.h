#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kestova {

/// A rectangle of pixels: its origin and its size.
struct PixelWindow {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelWindow&) const = default;
};

/// Rows of pixels with one to four interleaved byte channels. Owns nothing.
struct PixelView {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int channels = 0;
    /// Bytes from one row to the next.
    std::ptrdiff_t stride = 0;

    static PixelView packed(const std::uint8_t* data, int width, int height, int channels) {
        return {data, width, height, channels, std::ptrdiff_t{width} * channels};
    }

    bool empty() const { return !data || width < 1 || height < 1 || channels < 1 || channels > 4; }
    std::ptrdiff_t rowBytes() const { return std::ptrdiff_t{width} * channels; }
    const std::uint8_t* row(int y) const { return data + y * stride; }
    const std::uint8_t* pixel(int x, int y) const { return row(y) + std::ptrdiff_t{x} * channels; }

    bool contains(const PixelWindow& window) const {
        return window.x >= 0 && window.y >= 0 && window.width >= 0 && window.height >= 0 &&
               window.width <= width - window.x && window.height <= height - window.y;
    }

    /// The window must lie inside the view.
    PixelView part(const PixelWindow& window) const {
        return {pixel(window.x, window.y), window.width, window.height, channels, stride};
    }
};

/// Calls `kernel` with a channel count of 1 to 4 as a compile-time constant.
template <typename Kernel>
void withChannelCount(int channels, Kernel kernel) {
    switch (channels) {
    case 1:
        return kernel(std::integral_constant<int, 1>{});
    case 2:
        return kernel(std::integral_constant<int, 2>{});
    case 3:
        return kernel(std::integral_constant<int, 3>{});
    case 4:
        return kernel(std::integral_constant<int, 4>{});
    default:
        return;
    }
}

/// Copies the view's rows to `target`, `targetStride` bytes apart.
void copyPixels(const PixelView& source, std::uint8_t* target, std::ptrdiff_t targetStride);

} // namespace kestova
