#pragma once

#include "platform/devices/feed.h"
#include "platform/runtime/work.h"

#include <QImage>
#include <QSize>

namespace kestova {

/// The middle of `image`, cut to the shape of `size` and scaled to it, in the format of a camera
/// frame. What is transparent turns black.
QImage fitToFrame(const QImage& image, QSize size);

/// Calls `tick` at the camera's frame rate, on a thread of its own. Time that a slow tick loses is
/// not made up with a burst.
[[nodiscard]] Feed tickAtFrameRate(Work tick);

} // namespace kestova
