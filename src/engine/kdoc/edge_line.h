#pragma once

#include "platform/pixels/pixel_view.h"

namespace kdoc {

/// A level or upright stretch of pixels on which an edge is expected.
struct Line {
    int x = 0;
    int y = 0;
    /// Pixels from the first position to the last.
    int length = 0;
    bool vertical = false;
};

/// The share of the line's positions at which one channel varies more across the line than along
/// it, within a square that reaches `band` pixels to each side. Zero bytes lie outside the frame
/// and are ignored. The image must hold the square of every position.
float scan_line(const kestova::PixelView& image, int channel, const Line& line, int band);

} // namespace kdoc
