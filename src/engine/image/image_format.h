#pragma once

#include "engine/image/image_info.h"

#include <cstdint>

namespace kestova {

/// The formats of the face library and of the card detector. A chroma plane follows the luma.
enum class ImageFormat : std::int32_t { GRAY = 0, RGBA, BGRA, RGB, BGR, NV12, NV21 };

/// Bytes per pixel of the first plane; 0 for an unknown format.
int getChannel(ImageFormat format);

/// Packed pixels in the caller's memory.
template <typename Byte>
struct BasicPicture {
    Byte* data = nullptr;
    int width = 0;
    int height = 0;
    ImageFormat format = ImageFormat::BGR;

    PixelView pixels() const { return PixelView::packed(data, width, height, getChannel(format)); }
};

using SourcePicture = BasicPicture<const std::uint8_t>;
using TargetPicture = BasicPicture<std::uint8_t>;

/// The image library's one call, with black outside the source. `rotation` is counterclockwise.
bool processPicture(const SourcePicture& source, const PixelWindow& rect,
                    const TargetPicture& target, int rotation);

} // namespace kestova
