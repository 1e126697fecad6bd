/*
 * Gathers what the handles hold into the plain structs of the pipeline: the setters just store
 * their values and return true, and checks wait for the processing call.
 */
#include "engine/image/qnn_image.h"

#include "engine/image/pipeline.h"

namespace qNNImageResizeNamespace {

bool qNNImage::SetImageSize(int width, int height) {
    width_ = width;
    height_ = height;
    return true;
}

bool qNNImage::SetImageFormat(PixelFormat format) {
    format_ = format;
    return true;
}

bool qNNImage::SetImageData(std::uint8_t* data, std::uint8_t* uv) {
    data_ = data;
    uv_ = uv;
    return true;
}

bool qNNImage::qNNImageProcess_Optimized(qNNImage src, qNNImage& dst, int rotation,
                                         const PixelWindow* rect, std::uint8_t fill,
                                         int targetWidth, int targetHeight,
                                         PixelFormat targetFormat, IMAGE_RESIZE_METHOD method) {
    if (!src.data_ || (hasTwoPlanes(src.format_) && !src.uv_) || !dst.data_) {
        return false;
    }
    // The handle is updated before the pipeline checks its input, so it keeps these values even
    // when the call fails.
    dst.SetImageFormat(targetFormat);
    dst.SetImageSize(targetWidth, targetHeight);

    qNNImageInfo source{src.format_, src.data_, src.uv_, src.width_, src.height_};
    if (hasTwoPlanes(source.format)) {
        // The stride was taken from the full width above and stays: a 641-wide source becomes 640
        // wide with its rows still 641 bytes apart.
        source.width -= source.width % 2;
        source.height -= source.height % 2;
    }
    const qNNImageInfo target{targetFormat, dst.data_, nullptr, targetWidth, targetHeight};
    return jnn_image_crop_resize_bilinear_convert_rotate(source, target,
                                                         {rect, rotation, method, fill});
}

} // namespace qNNImageResizeNamespace
