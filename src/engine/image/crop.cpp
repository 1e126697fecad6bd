#include "engine/image/stages.h"

#include <algorithm>

namespace qNNImageResizeNamespace {
namespace {

constexpr int kNeutralChroma = 128;

/// The stretch of a crop, along one axis, that the source covers.
struct Overlap {
    int source = 0;
    int target = 0;
    int count = 0;
};

Overlap overlapOf(std::int64_t start, std::int64_t length, std::int64_t sourceLength) {
    const std::int64_t first = std::max<std::int64_t>(start, 0);
    const std::int64_t end = std::min(start + length, sourceLength);
    if (end <= first) {
        return {};
    }
    return {static_cast<int>(first), static_cast<int>(first - start),
            static_cast<int>(end - first)};
}

void fill(const qNNImageInfo& dst, std::uint8_t byte) {
    std::fill_n(dst.data, dst.pixels().rowBytes() * dst.height, byte);
    if (hasTwoPlanes(dst.format)) {
        std::fill_n(dst.uv, std::ptrdiff_t{dst.width} * ((dst.height + 1) / 2),
                    static_cast<std::uint8_t>(std::min(byte + kNeutralChroma, 255)));
    }
}

/// Every second row of the overlap brings its chroma row along. Columns count bytes here.
void copyChroma(const qNNImageInfo& src, const qNNImageInfo& dst, Overlap columns, Overlap rows) {
    for (std::ptrdiff_t i = 1; i < rows.count; i += 2) {
        std::copy_n(src.uv + (rows.source + i) / 2 * src.stride + columns.source, columns.count,
                    dst.uv + (rows.target + i) / 2 * dst.width + columns.target);
    }
}

} // namespace

bool jnn_crop(const qNNImageInfo& src, const qNNImageInfo& dst, const JNNPreInfo& pre) {
    if (!src.data || !dst.data) {
        return false;
    }
    const PixelView source = src.pixels();
    if (source.empty() || !pre.rect || pre.rect->width > dst.width ||
        pre.rect->height > dst.height) {
        return true;
    }

    const Overlap columns = overlapOf(pre.rect->x, pre.rect->width, src.width);
    const Overlap rows = overlapOf(pre.rect->y, pre.rect->height, src.height);
    if (!source.contains(*pre.rect)) {
        fill(dst, pre.fill);
    }
    const std::ptrdiff_t targetStride = dst.pixels().rowBytes();
    copyPixels(
        source.part({columns.source, rows.source, columns.count, rows.count}),
        dst.data + rows.target * targetStride + std::ptrdiff_t{columns.target} * source.channels,
        targetStride);
    if (hasTwoPlanes(src.format)) {
        copyChroma(src, dst, columns, rows);
    }
    return true;
}

} // namespace qNNImageResizeNamespace
