/*
 * Hands a picture to the image library by translating its format, wrapping the caller's buffers in
 * the library's handles and making one bilinear call, so both buffers must stay valid until that
 * call returns.
 */
#include "engine/image/image_format.h"

#include "engine/image/qnn_image.h"

namespace kestova {
namespace {

using qNNImageResizeNamespace::IMAGE_RESIZE_METHOD;
using qNNImageResizeNamespace::PixelFormat;
using qNNImageResizeNamespace::qNNImage;

// The two enums number the formats differently, NV12 being 5 in one and 0 in the other, so a cast
// would pick a wrong format.
PixelFormat toLibraryFormat(ImageFormat format) {
    switch (format) {
    case ImageFormat::GRAY:
        return PixelFormat::GRAY;
    case ImageFormat::RGBA:
        return PixelFormat::RGBA;
    case ImageFormat::BGRA:
        return PixelFormat::BGRA;
    case ImageFormat::RGB:
        return PixelFormat::RGB;
    case ImageFormat::BGR:
        return PixelFormat::BGR;
    case ImageFormat::NV12:
        return PixelFormat::NV12;
    case ImageFormat::NV21:
        return PixelFormat::NV21;
    }
    return PixelFormat::Unknown;
}

qNNImage handleOf(const SourcePicture& picture) {
    const PixelFormat format = toLibraryFormat(picture.format);
    // The library has one kind of handle for both ends, and never writes to a source.
    auto* data = const_cast<std::uint8_t*>(picture.data);
    qNNImage image;
    image.SetImageSize(picture.width, picture.height);
    image.SetImageFormat(format);
    // The chroma starts right after the packed luma: at 640 x 480 it is 307,200 bytes in.
    image.SetImageData(data, hasTwoPlanes(format)
                                 ? data + std::ptrdiff_t{picture.width} * picture.height
                                 : nullptr);
    return image;
}

} // namespace

int getChannel(ImageFormat format) {
    return bytesPerPixel(toLibraryFormat(format));
}

bool processPicture(const SourcePicture& source, const PixelWindow& rect,
                    const TargetPicture& target, int rotation) {
    if (source.pixels().empty()) {
        return false;
    }
    qNNImage result;
    // Only the buffer is set, because the call itself gives this handle its size and format.
    result.SetImageData(target.data);
    return qNNImage::qNNImageProcess_Optimized(
        handleOf(source), result, rotation, &rect, 0, target.width, target.height,
        toLibraryFormat(target.format), IMAGE_RESIZE_METHOD::Bilinear);
}

} // namespace kestova
