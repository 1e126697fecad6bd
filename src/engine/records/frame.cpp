#include "engine/records/frame.h"

#include <algorithm>

namespace kestova {
namespace {

constexpr std::int32_t kMaxSide = 16384;

} // namespace

LYFrame::LYFrame(const std::uint8_t* pixels, std::int32_t pixelWidth, std::int32_t pixelHeight,
                 std::int32_t clockwiseRotation, LYFrameFormat pixelFormat, LYFrameType frameType,
                 bool copy)
    : data(const_cast<std::uint8_t*>(pixels)),
      width(pixelWidth),
      height(pixelHeight),
      rotation(clockwiseRotation),
      format(pixelFormat),
      type(frameType) {
    dataLen = getDataLen();
    if (copy && data) {
        ownCopy();
    }
}

LYFrame LYFrame::allocate(std::int32_t width, std::int32_t height, LYFrameFormat format,
                          LYFrameType type) {
    LYFrame frame(nullptr, width, height, 0, format, type, false);
    frame.ownNewBuffer();
    return frame;
}

std::int64_t LYFrame::getDataLen() const {
    if (std::min(width, height) < 1 || std::max(width, height) > kMaxSide) {
        return 0;
    }
    const std::int64_t pixels = std::int64_t{width} * height;
    switch (format) {
    case LYFrameFormat::NV21:
        return pixels * 3 / 2;
    case LYFrameFormat::BGRA:
    case LYFrameFormat::RGBA:
        return pixels * 4;
    case LYFrameFormat::BGR:
    case LYFrameFormat::RGB:
        return pixels * 3;
    default:
        return 0;
    }
}

LYFrame LYFrame::clone() const {
    if (empty()) {
        return {};
    }
    LYFrame copy = *this;
    copy.ownCopy();
    return copy;
}

bool LYFrame::isUsable() const {
    const std::int64_t needed = getDataLen();
    return !empty() && needed > 0 && dataLen >= needed;
}

void LYFrame::ownNewBuffer() {
    storage_ = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(dataLen));
    data = storage_.get();
}

void LYFrame::ownCopy() {
    const LYFrame source = *this;
    ownNewBuffer();
    std::copy_n(source.data, dataLen, data);
}

} // namespace kestova
