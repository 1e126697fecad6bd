#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace kestova {

/// Rows are packed in every format.
enum class LYFrameFormat : std::int32_t {
    /// The luma plane, then one V, U pair for each 2x2 block.
    NV21 = 0,
    BGRA = 1,
    BGR = 2,
    RGBA = 3,
    RGB = 4,
    Unset = 9999,
};

enum class LYFrameType : std::int32_t {
    /// The only type that can become a result of the face engine.
    Camera = 0,
    Dark = 1,
    AlignedFace = 2,
    Unset = 9999,
};

/// A picture, unmirrored. It either owns its pixels, which its copies then share, or points at
/// the caller's.
struct LYFrame {
    LYFrame() = default;

    /// Without `copy` the frame only points at `pixels`. The engines never write to such a frame.
    LYFrame(const std::uint8_t* pixels, std::int32_t pixelWidth, std::int32_t pixelHeight,
            std::int32_t clockwiseRotation, LYFrameFormat pixelFormat, LYFrameType frameType,
            bool copy);

    /// A frame that owns uninitialised pixels.
    static LYFrame allocate(std::int32_t width, std::int32_t height, LYFrameFormat format,
                            LYFrameType type);

    /// The bytes that the format and the size call for; 0 for an unknown format.
    std::int64_t getDataLen() const;

    /// A deep copy. A frame without pixels gives the default frame.
    LYFrame clone() const;

    bool empty() const { return data == nullptr; }
    /// Has pixels in a known format, all within `dataLen`, and a size that a camera could deliver.
    bool isUsable() const;

    bool owned() const { return storage_ != nullptr; }
    /// How many frames share the pixels; 0 when they are not owned.
    long refCount() const { return storage_.use_count(); }

    std::int32_t uprightWidth() const { return rotation % 180 == 0 ? width : height; }
    std::int32_t uprightHeight() const { return rotation % 180 == 0 ? height : width; }

    std::uint8_t* data = nullptr;
    std::int64_t dataLen = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    /// Clockwise degrees that make the picture upright: 0, 90, 180 or 270.
    std::int32_t rotation = 0;
    /// Free text. The face engine's sensor log expects the six motion values here.
    std::string name;
    LYFrameFormat format = LYFrameFormat::Unset;
    LYFrameType type = LYFrameType::Unset;

private:
    void ownNewBuffer();
    void ownCopy();

    std::shared_ptr<std::uint8_t[]> storage_;
};

} // namespace kestova
