#pragma once

#include "platform/devices/camera_device.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

namespace kestova {

// Any thread. Each result owns its pixels; a null image gives a null one.

/// The part inside `rect`, which is in logical pixels, at one pixel for each. Null when the
/// rectangle is empty or not wholly inside the image.
QImage bioAuth_SubRect(const QImage& image, const QRectF& rect);

/// A blurred copy under a white veil, as a frosted background.
QImage bioAuth_GaussiamBlur(const QImage& image);

/// Shares the frame's pixels, which nobody writes again.
QImage bioAuth_imageWithCMSampleBuffer(const CameraFrame& frame);

/// Mirrored from left to right.
QImage bioAuth_flip(const QImage& image);

/// An image of `size` logical pixels, at the screen's scale, with all of `image` centred in it
/// between transparent margins.
QImage scaleToSizeKeepAspect(const QImage& image, QSizeF size);

} // namespace kestova
