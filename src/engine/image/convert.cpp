#include "engine/image/stages.h"
#include "platform/pixels/vectorised.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace qNNImageResizeNamespace {
namespace {

using kestova::vectorised;
using Byte = std::uint8_t;
using RowConverter = void (*)(const Byte* source, std::size_t count, Byte* target);

constexpr bool startsWithRed(PixelFormat format) {
    return format == PixelFormat::RGB || format == PixelFormat::RGBA;
}

/// Keeps three bytes of each pixel; the one at `First` becomes the first.
template <std::size_t Bytes, std::size_t First>
void reorderRow(const Byte* source, std::size_t count, Byte* target) {
    vectorised([=] {
        for (std::size_t i = 0; i < count; ++i) {
            target[i * 3] = source[i * Bytes + First];
            target[i * 3 + 1] = source[i * Bytes + 1];
            target[i * 3 + 2] = source[i * Bytes + 2 - First];
        }
    });
}

template <std::size_t Bytes, std::size_t Red>
void mixRowToGrey(const Byte* source, std::size_t count, Byte* target) {
    vectorised([=] {
        for (std::size_t i = 0; i < count; ++i) {
            const Byte* pixel = source + i * Bytes;
            target[i] = static_cast<Byte>(
                (77 * pixel[Red] + 150 * pixel[1] + 29 * pixel[2 - Red] + 128) >> 8);
        }
    });
}

void spreadGreyRow(const Byte* source, std::size_t count, Byte* target) {
    vectorised([=] {
        for (std::size_t i = 0; i < count; ++i) {
            target[i * 3] = target[i * 3 + 1] = target[i * 3 + 2] = source[i];
        }
    });
}

void copyGreyRow(const Byte* source, std::size_t count, Byte* target) {
    std::copy_n(source, count, target);
}

template <std::size_t Bytes>
RowConverter colourConverter(PixelFormat from, PixelFormat to) {
    if (to == PixelFormat::GRAY) {
        return startsWithRed(from) ? mixRowToGrey<Bytes, 0> : mixRowToGrey<Bytes, 2>;
    }
    return startsWithRed(from) == startsWithRed(to) ? reorderRow<Bytes, 0> : reorderRow<Bytes, 2>;
}

/// For the conversions that read the first plane alone.
RowConverter rowConverter(PixelFormat from, PixelFormat to) {
    switch (bytesPerPixel(from)) {
    case 1:
        return to == PixelFormat::GRAY ? copyGreyRow : spreadGreyRow;
    case 3:
        return colourConverter<3>(from, to);
    default:
        return colourConverter<4>(from, to);
    }
}

/// What a chroma row adds to each pixel's luma, in the target's channel order.
class ChromaTerms {
public:
    ChromaTerms(std::size_t width, PixelFormat from, PixelFormat to)
        : width_(width),
          terms_(width * 3),
          uIndex_(from == PixelFormat::NV12 ? 0 : 1),
          redIndex_(startsWithRed(to) ? 0 : 2) {}

    /// Full-range BT.601, with six fractional bits.
    void read(const Byte* chroma) {
        vectorised([chroma, pairs = width_ / 2, uFirst = uIndex_ == 0, red = plane(redIndex_),
                    green = plane(1), blue = plane(2 - redIndex_)] {
            for (std::size_t i = 0; i < pairs; ++i) {
                const int first = chroma[2 * i] - 128;
                const int second = chroma[2 * i + 1] - 128;
                const int u = uFirst ? first : second;
                const int v = uFirst ? second : first;
                red[2 * i] = red[2 * i + 1] = static_cast<std::int16_t>((90 * v) >> 6);
                green[2 * i] = green[2 * i + 1] =
                    static_cast<std::int16_t>((-46 * v - 22 * u) >> 6);
                blue[2 * i] = blue[2 * i + 1] = static_cast<std::int16_t>((113 * u) >> 6);
            }
        });
    }

    void addTo(const Byte* luma, Byte* target) {
        vectorised(
            [luma, target, count = width_, first = plane(0), second = plane(1), third = plane(2)] {
                const auto toByte = [](int sum) {
                    return static_cast<Byte>(
                        std::clamp<std::int16_t>(static_cast<std::int16_t>(sum), 0, 255));
                };
                for (std::size_t i = 0; i < count; ++i) {
                    const int y = luma[i];
                    const Byte a = toByte(y + first[i]);
                    const Byte b = toByte(y + second[i]);
                    const Byte c = toByte(y + third[i]);
                    target[i * 3] = a;
                    target[i * 3 + 1] = b;
                    target[i * 3 + 2] = c;
                }
            });
    }

private:
    std::int16_t* plane(std::size_t index) { return terms_.data() + index * width_; }

    std::size_t width_;
    std::vector<std::int16_t> terms_;
    std::size_t uIndex_;
    std::size_t redIndex_;
};

void convertTwoPlanes(const qNNImageInfo& src, const qNNImageInfo& dst) {
    const std::ptrdiff_t targetStride = dst.pixels().rowBytes();
    ChromaTerms terms(static_cast<std::size_t>(src.width), src.format, dst.format);
    for (int y = 0; y < src.height / 2 * 2; ++y) {
        if (y % 2 == 0) {
            terms.read(src.chroma().row(y / 2));
        }
        terms.addTo(src.pixels().row(y), dst.data + y * targetStride);
    }
}

void convertRows(const qNNImageInfo& src, const qNNImageInfo& dst) {
    const std::ptrdiff_t targetStride = dst.pixels().rowBytes();
    const RowConverter convert = rowConverter(src.format, dst.format);
    for (int y = 0; y < src.height; ++y) {
        convert(src.pixels().row(y), static_cast<std::size_t>(src.width),
                dst.data + y * targetStride);
    }
}

} // namespace

bool jnn_convert(const qNNImageInfo& src, const qNNImageInfo& dst) {
    if (!src.data || !dst.data) {
        return false;
    }
    if (src.pixels().empty() || !isOutputFormat(dst.format) || src.width != dst.width ||
        src.height != dst.height) {
        return true;
    }
    if (hasTwoPlanes(src.format) && dst.format != PixelFormat::GRAY) {
        convertTwoPlanes(src, dst);
    } else {
        convertRows(src, dst);
    }
    return true;
}

} // namespace qNNImageResizeNamespace
