#pragma once

#include "platform/pixels/pixel_view.h"

#include <cstdint>

namespace qNNImageResizeNamespace {

using kestova::PixelView;
using kestova::PixelWindow;

/// The two-plane formats have one chroma pair for each 2x2 block: U first in NV12, V in NV21.
enum class PixelFormat : std::int32_t { Unknown = -1, NV12, RGB, RGBA, BGRA, BGR, NV21, GRAY };

/// Bilinear is the only method.
enum class IMAGE_RESIZE_METHOD : std::int32_t { Bilinear = 1 };

constexpr bool hasTwoPlanes(PixelFormat format) {
    return format == PixelFormat::NV12 || format == PixelFormat::NV21;
}

constexpr bool isOutputFormat(PixelFormat format) {
    return format == PixelFormat::RGB || format == PixelFormat::BGR || format == PixelFormat::GRAY;
}

/// Bytes per pixel of the first plane; 0 for an unknown format.
constexpr int bytesPerPixel(PixelFormat format) {
    switch (format) {
    case PixelFormat::NV12:
    case PixelFormat::NV21:
    case PixelFormat::GRAY:
        return 1;
    case PixelFormat::RGB:
    case PixelFormat::BGR:
        return 3;
    case PixelFormat::RGBA:
    case PixelFormat::BGRA:
        return 4;
    default:
        return 0;
    }
}

/// A picture on its way through the stages. Owns nothing.
struct qNNImageInfo {
    PixelFormat format = PixelFormat::Unknown;
    std::uint8_t* data = nullptr;
    std::uint8_t* uv = nullptr;
    int width = 0;
    int height = 0;
    /// Pixels from one row to the next, in both planes. Only a stage's source may have gaps.
    int stride = width;

    PixelView pixels() const {
        const int channels = bytesPerPixel(format);
        return {data, width, height, channels, std::ptrdiff_t{stride} * channels};
    }
    PixelView chroma() const { return {uv, width / 2, height / 2, 2, stride}; }
};

struct JNNPreInfo {
    /// In source pixels; null for the whole picture.
    const PixelWindow* rect = nullptr;
    /// Counterclockwise degrees: 0, 90, 180 or 270.
    int rotation = 0;
    IMAGE_RESIZE_METHOD method = IMAGE_RESIZE_METHOD::Bilinear;
    /// The byte written where the rectangle leaves the picture.
    std::uint8_t fill = 0;
};

} // namespace qNNImageResizeNamespace

namespace qNNImageResizeNamespaceCard = qNNImageResizeNamespace;
