#include "engine/kface/image.h"

#include "engine/support/numbers.h"
#include "platform/pixels/bilinear_resize.h"

#include <vector>

namespace kface {
namespace {

using kestova::PixelView;
using kestova::PixelWindow;
using ncnn::Mat;

struct PixelTypes {
    int toRgb = Mat::PIXEL_RGB;
    int toBgr = Mat::PIXEL_BGR;
    int toGrey = Mat::PIXEL_GRAY;
};

PixelTypes pixelTypesOf(ImageFormat format) {
    switch (format) {
    case ImageFormat::GRAY:
    case ImageFormat::NV12:
    case ImageFormat::NV21:
        return {Mat::PIXEL_GRAY2RGB, Mat::PIXEL_GRAY2BGR, Mat::PIXEL_GRAY};
    case ImageFormat::RGBA:
        return {Mat::PIXEL_RGBA2RGB, Mat::PIXEL_RGBA2BGR, Mat::PIXEL_RGBA2GRAY};
    case ImageFormat::BGRA:
        // Read as RGBA, so the two orders change places.
        return {Mat::PIXEL_RGBA2BGR, Mat::PIXEL_RGBA2RGB, Mat::PIXEL_RGBA2GRAY};
    case ImageFormat::RGB:
        return {Mat::PIXEL_RGB, Mat::PIXEL_RGB2BGR, Mat::PIXEL_RGB2GRAY};
    case ImageFormat::BGR:
        return {Mat::PIXEL_BGR2RGB, Mat::PIXEL_BGR, Mat::PIXEL_BGR2GRAY};
    }
    return {};
}

ncnn::Option oneThread() {
    ncnn::Option option;
    option.num_threads = 1;
    return option;
}

PixelWindow windowOf(const Rect& rect) {
    return {rect.x1, rect.y1, rect.width(), rect.height()};
}

bool isInside(const PixelWindow& window, const PixelView& view) {
    return window.width > 0 && window.height > 0 && view.contains(window);
}

PixelView regionOf(const Image& image, bool useRoi) {
    const PixelView whole = image.pixels();
    const PixelWindow roi = windowOf(image.roi);
    return useRoi && isInside(roi, whole) ? whole.part(roi) : whole;
}

} // namespace

Rect Image::toStored(const Rect& upright) const {
    return rotate(upright, height, width, kestova::toCounterclockwise(rotation));
}

int ImageFormat2NCNNBGR(ImageFormat format) {
    return pixelTypesOf(format).toBgr;
}

int ImageFormat2NCNNGRAY(ImageFormat format) {
    return pixelTypesOf(format).toGrey;
}

Mat resizeMatFromBufRGB(const Image& image, int tw, int th, bool useRoi) {
    const PixelView region = regionOf(image, useRoi);
    if (region.empty() || tw < 1 || th < 1) {
        return {};
    }
    return Mat::from_pixels_resize(region.data, pixelTypesOf(image.format).toRgb, region.width,
                                   region.height, static_cast<int>(region.stride), tw, th);
}

Mat cutFromResizedRGB(const Image& image, int tw, int th, const Rect& part) {
    const PixelView region = regionOf(image, true);
    const PixelWindow window = windowOf(part);
    if (region.empty() || !isInside(window, {.width = tw, .height = th})) {
        return {};
    }
    std::vector<std::uint8_t> pixels(
        static_cast<std::size_t>(window.width * window.height * region.channels));
    kestova::resizeBilinear(region, tw, th, window, pixels.data());
    return Mat::from_pixels(pixels.data(), pixelTypesOf(image.format).toRgb, window.width,
                            window.height);
}

Mat cut(const Mat& mat, const Rect& rect) {
    Mat result;
    ncnn::copy_cut_border(mat, result, rect.y1, mat.h - rect.y2, rect.x1, mat.w - rect.x2,
                          oneThread());
    return result;
}

Mat resized(const Mat& mat, int width, int height) {
    Mat result;
    if (!mat.empty()) {
        ncnn::resize_bilinear(mat, result, width, height, oneThread());
    }
    return result;
}

Mat rotate(const Mat& mat, int angle) {
    if (!kestova::isQuarterTurn(angle)) {
        return mat;
    }
    Mat turned(mat.h, mat.w, mat.c);
    for (int index = 0; index < turned.c; ++index) {
        const Mat from = mat.channel(index);
        Mat to = turned.channel(index);
        for (int y = 0; y < turned.h; ++y) {
            for (int x = 0; x < turned.w; ++x) {
                to.row(y)[x] =
                    angle == 90 ? from.row(mat.h - 1 - x)[y] : from.row(x)[mat.w - 1 - y];
            }
        }
    }
    return turned;
}

bool kfaceImageProcess(const kestova::SourcePicture& source, const Rect& region,
                       const kestova::TargetPicture& target, int rotation) {
    return kestova::processPicture(source, windowOf(region), target,
                                   kestova::toCounterclockwise(rotation));
}

} // namespace kface
