/*
 * Converts between interleaved bytes and planes of floats. conversionOf() turns a pixel type into
 * a Conversion, by which convert() picks a loop: spread one grey byte, mix colours to grey, or
 * split them into planes. The resizing loaders scale the bytes first and then use the same
 * convert(), while to_pixels() goes the other way for types that keep the channel count. Values
 * stay in the range 0 to 255; nothing here normalises them.
 */
#include "platform/pixels/bilinear_resize.h"
#include "platform/pixels/pixel_view.h"
#include "platform/pixels/vectorised.h"

#include <mat.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace ncnn {
namespace {

using kestova::vectorised;

/// What a pixel type does to its bytes.
struct Conversion {
    // Bytes per pixel on the interleaved side. The default of 0, here and in `planes`, stands for
    // an unknown type.
    int bytes = 0;
    int planes = 0;
    /// The first and the third byte change places on the way.
    bool swapped = false;
};

std::optional<Conversion> conversionOf(int type) {
    switch (type) {
    case Mat::PIXEL_RGB:
    case Mat::PIXEL_BGR:
        return Conversion{3, 3, false};
    case Mat::PIXEL_RGB2BGR:
    case Mat::PIXEL_BGR2RGB:
        return Conversion{3, 3, true};
    case Mat::PIXEL_GRAY:
        return Conversion{1, 1, false};
    // Three equal planes look the same in either order, so neither type needs a swap.
    case Mat::PIXEL_GRAY2RGB:
    case Mat::PIXEL_GRAY2BGR:
        return Conversion{1, 3, false};
    case Mat::PIXEL_RGB2GRAY:
        return Conversion{3, 1, false};
    // For grey, a swap means that the first byte is blue, so that mixToGrey() exchanges the outer
    // weights.
    case Mat::PIXEL_BGR2GRAY:
        return Conversion{3, 1, true};
    case Mat::PIXEL_RGBA2RGB:
        return Conversion{4, 3, false};
    case Mat::PIXEL_RGBA2BGR:
        return Conversion{4, 3, true};
    case Mat::PIXEL_RGBA2GRAY:
        return Conversion{4, 1, false};
    default:
        return std::nullopt;
    }
}

std::size_t pixelCount(const Mat& mat) {
    return static_cast<std::size_t>(mat.w) * static_cast<std::size_t>(mat.h);
}

void spreadGrey(const std::uint8_t* pixels, Mat& mat) {
    for (int index = 0; index < mat.c; ++index) {
        std::copy_n(pixels, pixelCount(mat), mat.channel(index).row(0));
    }
}

// `Bytes` is the step from pixel to pixel, fixed at compile time. With 4, the last byte of each
// pixel is skipped. A swap exchanges the target planes, not the reads.
template <std::size_t Bytes>
void splitColours(const std::uint8_t* pixels, bool swapped, Mat& mat) {
    vectorised([pixels, count = pixelCount(mat), first = mat.channel(swapped ? 2 : 0).row(0),
                second = mat.channel(1).row(0), third = mat.channel(swapped ? 0 : 2).row(0)] {
        for (std::size_t i = 0; i < count; ++i) {
            first[i] = pixels[i * Bytes];
            second[i] = pixels[i * Bytes + 1];
            third[i] = pixels[i * Bytes + 2];
        }
    });
}

template <std::size_t Bytes>
void mixToGrey(const std::uint8_t* pixels, bool swapped, Mat& mat) {
    // The weights sum to 256, so the shift by 8 divides by their sum: white gives 255 again, and
    // pure red gives 255 * 77 >> 8 = 76. The fraction is dropped.
    constexpr int kRed = 77;
    constexpr int kGreen = 150;
    constexpr int kBlue = 29;
    vectorised([pixels, count = pixelCount(mat), grey = mat.row(0), first = swapped ? kBlue : kRed,
                third = swapped ? kRed : kBlue] {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* pixel = pixels + i * Bytes;
            grey[i] =
                static_cast<float>((pixel[0] * first + pixel[1] * kGreen + pixel[2] * third) >> 8);
        }
    });
}

void convert(const std::uint8_t* pixels, const Conversion& conversion, Mat& mat) {
    // Comes first because one-byte types may have one plane or three, and spreadGrey() fills
    // however many there are.
    if (conversion.bytes == 1) {
        spreadGrey(pixels, mat);
    } else if (conversion.planes == 1) {
        (conversion.bytes == 3 ? mixToGrey<3> : mixToGrey<4>)(pixels, conversion.swapped, mat);
    } else {
        (conversion.bytes == 3 ? splitColours<3> : splitColours<4>)(pixels, conversion.swapped,
                                                                    mat);
    }
}

/// NaN gives 0.
std::uint8_t toByte(float value) {
    // The order of arguments matters: std::max returns its first when the comparison with NaN is
    // false. The cast truncates, so 254.9 gives 254.
    return static_cast<std::uint8_t>(std::min(255.0F, std::max(0.0F, value)));
}

} // namespace

Mat Mat::from_pixels(const unsigned char* pixels, int type, int w, int h) {
    const std::optional<Conversion> conversion = conversionOf(type);
    if (!pixels || !conversion) {
        return {};
    }
    // The rows of `pixels` must be packed, since convert() reads w * h pixels in one run.
    Mat mat(w, h, conversion->planes);
    if (!mat.empty()) {
        convert(pixels, *conversion, mat);
    }
    return mat;
}

Mat Mat::from_pixels_resize(const unsigned char* pixels, int type, int w, int h, int target_width,
                            int target_height) {
    // Assumes packed rows. An unknown type gives a stride of 0, and the overload then returns an
    // empty Mat.
    const int stride = w * conversionOf(type).value_or(Conversion{}).bytes;
    return from_pixels_resize(pixels, type, w, h, stride, target_width, target_height);
}

Mat Mat::from_pixels_resize(const unsigned char* pixels, int type, int w, int h, int stride,
                            int target_width, int target_height) {
    const Conversion conversion = conversionOf(type).value_or(Conversion{});
    const kestova::PixelView source{pixels, w, h, conversion.bytes, stride};
    // An unknown type has 0 planes, which the constructor refuses, so the check below covers it
    // along with bad target sizes.
    Mat mat = source.empty() ? Mat() : Mat(target_width, target_height, conversion.planes);
    if (mat.empty()) {
        return mat;
    }
    // Sized by the source's bytes per pixel, not by the planes, because conversion follows
    // resizing: RGBA to grey needs 4 bytes per target pixel here. The buffer starts uninitialised,
    // so the resize must come before convert().
    const auto resized = std::make_unique_for_overwrite<std::uint8_t[]>(
        pixelCount(mat) * static_cast<std::size_t>(conversion.bytes));
    kestova::resizeBilinear(source, target_width, target_height, resized.get());
    convert(resized.get(), conversion, mat);
    return mat;
}

void Mat::to_pixels(unsigned char* pixels, int type) const {
    const std::optional<Conversion> conversion = conversionOf(type);
    // Three planes accept the plain and swapped RGB and BGR types, and one plane accepts
    // PIXEL_GRAY. An empty Mat has c = 0, which matches no type, so it also returns here.
    if (!conversion || conversion->bytes != c || conversion->planes != c) {
        return;
    }
    const std::size_t count = pixelCount(*this);
    const auto step = static_cast<std::size_t>(c);
    for (int index = 0; index < c; ++index) {
        // With a swap, plane 2 supplies byte 0 and plane 0 supplies byte 2, while plane 1 stays in
        // the middle.
        const float* plane = channel(conversion->swapped ? c - 1 - index : index).row(0);
        unsigned char* bytes = pixels + index;
        for (std::size_t i = 0; i < count; ++i) {
            bytes[i * step] = toByte(plane[i]);
        }
    }
}

} // namespace ncnn
