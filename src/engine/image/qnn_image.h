#pragma once

#include "engine/image/image_info.h"

#include <cstdint>

namespace qNNImageResizeNamespace {

/// A handle on the caller's packed pixels. The library keeps no state, so calls on distinct
/// buffers may run at the same time.
class qNNImage {
public:
    bool SetImageSize(int width, int height);
    bool SetImageFormat(PixelFormat format);
    /// `uv` is the chroma plane of a two-plane format.
    bool SetImageData(std::uint8_t* data, std::uint8_t* uv = nullptr);

    int GetImageWidth() const { return width_; }
    int GetImageHeight() const { return height_; }
    PixelFormat GetImageFormat() const { return format_; }

    /// Cuts `rect` (null for everything) out of `src`, filling what lies outside, scales it,
    /// converts it to RGB, BGR or GRAY and turns it counterclockwise into `dst`'s buffer. The
    /// target size is that after the turn. A two-plane source loses an odd last column or row.
    ///
    /// `dst` takes the target's size and format. On failure its pixels are untouched.
    static bool qNNImageProcess_Optimized(qNNImage src, qNNImage& dst, int rotation,
                                          const PixelWindow* rect, std::uint8_t fill,
                                          int targetWidth, int targetHeight,
                                          PixelFormat targetFormat, IMAGE_RESIZE_METHOD method);

private:
    std::uint8_t* data_ = nullptr;
    std::uint8_t* uv_ = nullptr;
    PixelFormat format_ = PixelFormat::BGR;
    int width_ = -1;
    int height_ = -1;
};

} // namespace qNNImageResizeNamespace
