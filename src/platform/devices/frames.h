#pragma once

#include "platform/devices/feed.h"
#include "platform/runtime/threads/work.h"

#include <QImage>
#include <QSize>

namespace kestova {

/// The middle of `image`, cut to the shape of `size` and scaled to it, in the format of a camera
/// frame. What is transparent turns black.
QImage fitToFrame(const QImage& image, QSize size);

/// Runs work that makes a frame, off the main thread. Qt's image code does not survive the end of
/// the application object, so that end waits for such work, and later work is skipped. The work
/// must not wait for the main thread.
void runFrameWork(const Work& work);

/// Called before the first `runFrameWork`, at a time when the application is certainly there.
void prepareFrameWork();

/// Calls `tick` as frame work, at the camera's rate, on a thread of its own. Time that a slow tick
/// loses is not made up with a burst.
[[nodiscard]] Feed tickAtFrameRate(Work tick);

} // namespace kestova
