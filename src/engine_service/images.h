#pragma once

#include "engine/records/frame.h"

#include <QImage>
#include <QRectF>

namespace kestova {

/// Of a camera frame: blue, green, red and alpha.
inline constexpr int kBytesPerPixel = 4;

/// The same pixels when they are in the camera's layout already, else a converted copy.
QImage asBgra(const QImage& image);

/// The pixels that `rect` touches, clipped to the image. Null when there are none.
QImage lynra_getSubImage(const QImage& image, const QRectF& rect);

/// Scales down to `width`, with the height truncated. Never scales up; 0 leaves the image as it is.
QImage lynra_ImageByResizeByDesiredWidth(const QImage& image, qint64 width);

/// A copy of the frame's leftmost `width` columns. Null unless the frame holds BGRA pixels.
QImage copyOfFrame(const LYFrame& frame, int width);

/// A copy of the whole frame, turned by its `rotation`, which is read as a code here: 1 turns it
/// counter-clockwise, 2 flips it vertically, 3 turns it clockwise.
QImage lynra_imageWithLYFrame(const LYFrame& frame);

QImage turnedClockwise(const QImage& image, int degrees);

} // namespace kestova
