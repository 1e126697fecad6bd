/*
 * Copies a view row by row, since source and target may each have their own distance between rows.
 */
#include "platform/pixels/pixel_view.h"

#include <algorithm>

namespace kestova {

void copyPixels(const PixelView& source, std::uint8_t* target, std::ptrdiff_t targetStride) {
    if (source.empty()) {
        return;
    }
    for (int y = 0; y < source.height; ++y) {
        std::copy_n(source.row(y), source.rowBytes(), target + y * targetStride);
    }
}

} // namespace kestova
