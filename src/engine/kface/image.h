#pragma once

#include "engine/image/image_format.h"
#include "engine/kface/geometry.h"

#include <mat.h>

#include <cstdint>

namespace kface {

using kestova::getChannel;
using kestova::ImageFormat;

/// Packed pixels in someone else's memory.
struct Image {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    ImageFormat format = ImageFormat::BGR;
    /// In the upright frame, without its last column and row.
    Rect roi;
    /// Clockwise degrees that make the picture upright.
    int rotation = 0;

    kestova::SourcePicture picture() const { return {data, width, height, format}; }
    kestova::PixelView pixels() const { return picture().pixels(); }

    /// Takes a rectangle of the upright frame back to the stored one.
    Rect toStored(const Rect& upright) const;
};

/// The pixel types that turn a format's first plane into BGR planes, or into a grey one.
int ImageFormat2NCNNBGR(ImageFormat format);
int ImageFormat2NCNNGRAY(ImageFormat format);

/// RGB planes of tw x th, from the region of interest when `useRoi` and that is valid, else from
/// the whole picture.
ncnn::Mat resizeMatFromBufRGB(const Image& image, int tw, int th, bool useRoi);

/// The same as cutting `part` out of `resizeMatFromBufRGB(image, tw, th, true)`, without computing
/// the rest. Empty when `part` is empty or leaves the scaled picture.
ncnn::Mat cutFromResizedRGB(const Image& image, int tw, int th, const Rect& part);

/// `rect` is not empty and lies inside `mat`.
ncnn::Mat cut(const ncnn::Mat& mat, const Rect& rect);

/// Bilinear. An empty Mat stays empty.
ncnn::Mat resized(const ncnn::Mat& mat, int width, int height);

/// Turns clockwise. Only 90 and 270 turn anything; any other angle gives `mat` itself.
ncnn::Mat rotate(const ncnn::Mat& mat, int angle);

/// Cuts `region` out, turns it upright, scales it and converts it, in one pass.
bool kfaceImageProcess(const kestova::SourcePicture& source, const Rect& region,
                       const kestova::TargetPicture& target, int rotation);

} // namespace kface
