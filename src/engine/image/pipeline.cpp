/*
 * Crops, resizes, converts and turns a picture; a crop, resize or conversion that would change
 * nothing is left out. The work starts on a view of the caller's source. A step that must make
 * pixels swaps a new buffer into the stage and reads from the old one, which is freed when the
 * step returns. A buffer that cannot be had shows as null data, which the step refuses. The target
 * is written by the last call alone, so an earlier failure leaves it as it was.
 */
#include "engine/image/pipeline.h"

#include "engine/image/stages.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace qNNImageResizeNamespace {
namespace {

constexpr int kMaxSide = 1 << 15;

/// The picture between two stages, with its buffer when a stage made it.
struct Stage {
    qNNImageInfo image;
    std::unique_ptr<std::uint8_t[]> buffer;
};

/// The image has no data when the buffer cannot be had, which fails the stage that is to fill it.
Stage allocate(PixelFormat format, int width, int height) {
    const auto rowBytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(bytesPerPixel(format));
    const auto rows = static_cast<std::size_t>(height);
    // A chroma row has as many bytes as a luma row but covers two of them, rounded up: NV21 at 6 x
    // 5 takes 6 * (5 + 3) = 48 bytes, with the chroma at 30.
    const std::size_t chromaRows = hasTwoPlanes(format) ? (rows + 1) / 2 : 0;
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow)
                                               std::uint8_t[rowBytes * (rows + chromaRows)]);
    std::uint8_t* data = buffer.get();
    return {{format, data, data ? data + rowBytes * rows : nullptr, width, height},
            std::move(buffer)};
}

bool isWorkable(PixelFormat format, int width, int height) {
    const int minSide = hasTwoPlanes(format) ? 2 : 1;
    return std::min(width, height) >= minSide && std::max(width, height) <= kMaxSide;
}

bool isValid(const qNNImageInfo& src, const qNNImageInfo& dst, const JNNPreInfo& pre) {
    return src.data && dst.data && bytesPerPixel(src.format) > 0 && isOutputFormat(dst.format) &&
           isWorkable(src.format, src.width, src.height) &&
           isWorkable(dst.format, dst.width, dst.height) &&
           (!pre.rect || isWorkable(src.format, pre.rect->width, pre.rect->height)) &&
           pre.rotation >= 0 && pre.rotation < 360 && pre.rotation % 90 == 0;
}

/// A rectangle inside the picture needs no copy, unless it starts in the middle of a chroma block.
bool canPointInto(const qNNImageInfo& image, const PixelWindow& rect) {
    return image.pixels().contains(rect) &&
           (!hasTwoPlanes(image.format) || (rect.x % 2 == 0 && rect.y % 2 == 0));
}

void narrowTo(qNNImageInfo& image, const PixelWindow& rect) {
    const std::ptrdiff_t stride = image.stride;
    image.data += (rect.y * stride + rect.x) * bytesPerPixel(image.format);
    if (hasTwoPlanes(image.format)) {
        // Two luma rows share a chroma row and two columns share a two-byte pair, so with a stride
        // of 100 the even start (4, 6) moves the chroma by 3 * 100 + 4 = 304 bytes.
        image.uv += rect.y / 2 * stride + rect.x;
    }
    image.width = rect.width;
    image.height = rect.height;
}

bool crop(Stage& stage, const JNNPreInfo& pre) {
    if (!pre.rect) {
        return true;
    }
    if (canPointInto(stage.image, *pre.rect)) {
        narrowTo(stage.image, *pre.rect);
        return true;
    }
    const Stage source =
        std::exchange(stage, allocate(stage.image.format, pre.rect->width, pre.rect->height));
    return jnn_crop(source.image, stage.image, pre);
}

bool resize(Stage& stage, int width, int height) {
    if (hasTwoPlanes(stage.image.format)) {
        // Chroma needs even sides, so a 101-wide target gets 102 columns here and the turn takes
        // the part that fits.
        width += width % 2;
        height += height % 2;
    }
    if (stage.image.width == width && stage.image.height == height) {
        return true;
    }
    const Stage source = std::exchange(stage, allocate(stage.image.format, width, height));
    return jnn_resize_bilinear(source.image, stage.image);
}

bool convert(Stage& stage, PixelFormat format) {
    if (stage.image.format == format) {
        return true;
    }
    const Stage source =
        std::exchange(stage, allocate(format, stage.image.width, stage.image.height));
    return jnn_convert(source.image, stage.image);
}

} // namespace

bool jnn_image_crop_resize_bilinear_convert_rotate(const qNNImageInfo& src, const qNNImageInfo& dst,
                                                   const JNNPreInfo& pre) {
    if (!isValid(src, dst, pre)) {
        return false;
    }
    // The resize comes before the turn: for a 200 x 100 target and 90 degrees it makes 100 x 200.
    const bool swapsSides = pre.rotation % 180 != 0;
    Stage stage{src, nullptr};
    if (!crop(stage, pre) ||
        !resize(stage, swapsSides ? dst.height : dst.width, swapsSides ? dst.width : dst.height)) {
        return false;
    }

    // The size differs when resize rounded up, and then jnn_rotate must do the trimming even at 0
    // degrees.
    const bool needsNoTurn =
        pre.rotation == 0 && stage.image.width == dst.width && stage.image.height == dst.height;
    if (needsNoTurn && stage.image.format != dst.format) {
        return jnn_convert(stage.image, dst);
    }
    return convert(stage, dst.format) && jnn_rotate(stage.image, dst, pre);
}

} // namespace qNNImageResizeNamespace
