#include "engine/records/image_util.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace kestova {
namespace {

using Converter = void (*)(const std::uint8_t* source, std::size_t width, std::size_t height,
                           std::uint8_t* target);

struct Conversion {
    LYFrameFormat from;
    LYFrameFormat to;
    Converter run;
};

void dropAlpha(const std::uint8_t* source, std::size_t width, std::size_t height,
               std::uint8_t* target) {
    for (std::size_t i = 0; i < width * height; ++i) {
        std::copy_n(source + i * 4, 3, target + i * 3);
    }
}

void addAlpha(const std::uint8_t* source, std::size_t width, std::size_t height,
              std::uint8_t* target) {
    for (std::size_t i = 0; i < width * height; ++i) {
        std::copy_n(source + i * 3, 3, target + i * 4);
        target[i * 4 + 3] = 255;
    }
}

/// Video-range BT.601, with ten fractional bits.
void nv21ToBgr(const std::uint8_t* source, std::size_t width, std::size_t height,
               std::uint8_t* target) {
    const auto toByte = [](int value) {
        return static_cast<std::uint8_t>(std::clamp(value, 0, 262143) >> 10);
    };
    const std::uint8_t* chroma = source + width * height;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t* pair = chroma + y / 2 * width + x / 2 * 2;
            const int luma = 1192 * std::max(source[y * width + x] - 16, 0);
            const int v = pair[0] - 128;
            const int u = pair[1] - 128;
            *target++ = toByte(luma + 2066 * u);
            *target++ = toByte(luma - 400 * u - 833 * v);
            *target++ = toByte(luma + 1634 * v);
        }
    }
}

/// Video-range BT.601, with eight fractional bits. A block's chroma is that of its first pixel.
void rgbToTwoPlane(const std::uint8_t* source, std::size_t width, std::size_t height,
                   std::uint8_t* target) {
    std::uint8_t* chroma = target + width * height;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x, source += 3) {
            const auto mix = [source](int red, int green, int blue, int offset) {
                return static_cast<std::uint8_t>(
                    ((red * source[0] + green * source[1] + blue * source[2] + 128) >> 8) + offset);
            };
            *target++ = mix(66, 129, 25, 16);
            if (x % 2 == 0 && y % 2 == 0) {
                *chroma++ = mix(-38, -74, 112, 128);
                *chroma++ = mix(112, -94, -18, 128);
            }
        }
    }
}

std::optional<Conversion> conversionOf(LYImageConvertionType type) {
    using enum LYFrameFormat;
    switch (type) {
    case LYImageConvertionType::BgraToBgr:
        return Conversion{BGRA, BGR, dropAlpha};
    case LYImageConvertionType::Nv21ToBgr:
        return Conversion{NV21, BGR, nv21ToBgr};
    case LYImageConvertionType::BgrToBgra:
        return Conversion{BGR, BGRA, addAlpha};
    case LYImageConvertionType::RgbToTwoPlane:
        return Conversion{RGB, NV21, rgbToTwoPlane};
    }
    return std::nullopt;
}

std::int64_t lengthIn(LYFrameFormat format, const LYFrame& frame) {
    return LYFrame(nullptr, frame.width, frame.height, 0, format, frame.type, false).dataLen;
}

bool sizesSuit(const Conversion& conversion, const LYFrame& source, const LYFrame& destination) {
    if (destination.dataLen != lengthIn(conversion.to, source)) {
        return false;
    }
    if (source.width == 0 || source.height == 0) {
        return true;
    }
    const bool hasTwoPlanes =
        conversion.from == LYFrameFormat::NV21 || conversion.to == LYFrameFormat::NV21;
    if (hasTwoPlanes && (source.width % 2 != 0 || source.height % 2 != 0)) {
        return false;
    }
    return source.data && destination.data && destination.dataLen > 0 &&
           source.dataLen >= lengthIn(conversion.from, source);
}

} // namespace

std::int32_t LYImageUtil::getChannels(const LYFrame& frame) {
    switch (frame.format) {
    case LYFrameFormat::BGRA:
    case LYFrameFormat::RGBA:
        return 4;
    case LYFrameFormat::BGR:
    case LYFrameFormat::RGB:
        return 3;
    case LYFrameFormat::Unset:
        return -1;
    default:
        return 1;
    }
}

bool LYImageUtil::convert(LYImageConvertionType type, const LYFrame& source, LYFrame& destination) {
    destination.type = source.type;
    const std::optional<Conversion> conversion = conversionOf(type);
    if (!conversion || !sizesSuit(*conversion, source, destination)) {
        return false;
    }
    if (source.format != conversion->from && type != LYImageConvertionType::RgbToTwoPlane) {
        return false;
    }

    if (destination.dataLen > 0) {
        conversion->run(source.data, static_cast<std::size_t>(source.width),
                        static_cast<std::size_t>(source.height), destination.data);
    }
    destination.width = source.width;
    destination.height = source.height;
    destination.format = conversion->to;
    return true;
}

} // namespace kestova
