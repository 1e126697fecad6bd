#include "engine/image/stages.h"

#include <algorithm>
#include <cstring>

namespace qNNImageResizeNamespace {
namespace {

/// Where the target's first pixel comes from, and how a step in the target moves in the source.
struct Walk {
    const std::uint8_t* start = nullptr;
    std::ptrdiff_t right = 0;
    std::ptrdiff_t down = 0;
};

/// Works in strips, so that a quarter turn finds the source's rows in the cache again.
template <int Bytes>
void gather(Walk walk, int width, int height, std::uint8_t* target) {
    constexpr int kStripWidth = 64;
    // One wide move is quicker than two narrow ones; the next pixel overwrites the excess.
    constexpr int kMoveBytes = Bytes == 3 ? 4 : Bytes;
    for (int left = 0; left < width; left += kStripWidth) {
        const int last = std::min(left + kStripWidth, width) - 1;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* from = walk.start + y * walk.down;
            std::uint8_t* to = target + std::ptrdiff_t{y} * width * Bytes;
            std::ptrdiff_t x = left;
            // The source's last pixel, after which nothing may be read, lands on an outer row.
            if (y > 0 && y < height - 1) {
                for (; x < last; ++x) {
                    std::memcpy(to + x * Bytes, from + x * walk.right, kMoveBytes);
                }
            }
            for (; x <= last; ++x) {
                std::memcpy(to + x * Bytes, from + x * walk.right, Bytes);
            }
        }
    }
}

void turn(const Walk& walk, const qNNImageInfo& dst) {
    (bytesPerPixel(dst.format) == 1 ? gather<1> : gather<3>)(walk, dst.width, dst.height, dst.data);
}

} // namespace

bool jnn_rotate(const qNNImageInfo& src, const qNNImageInfo& dst, const JNNPreInfo& pre) {
    if (!src.data || !dst.data) {
        return false;
    }
    if (!isOutputFormat(src.format) || dst.format != src.format || dst.pixels().empty()) {
        return true;
    }

    const PixelView source = src.pixels();
    const std::ptrdiff_t pixel = source.channels;
    const std::ptrdiff_t row = source.stride;
    switch (pre.rotation) {
    case 0:
        copyPixels(source.part({0, 0, dst.width, dst.height}), dst.data, dst.pixels().rowBytes());
        break;
    case 90:
        turn({source.pixel(dst.height - 1, 0), row, -pixel}, dst);
        break;
    case 180:
        turn({source.pixel(dst.width - 1, dst.height - 1), -pixel, -row}, dst);
        break;
    case 270:
        turn({source.pixel(0, dst.width - 1), -row, pixel}, dst);
        break;
    default:
        break;
    }
    return true;
}

} // namespace qNNImageResizeNamespace
