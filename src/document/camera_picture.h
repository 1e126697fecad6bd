#pragma once

#include <QRectF>
#include <QSize>

namespace kestova {

/// Of every frame of the document camera, in pixels.
inline constexpr QSize kDocFrameSize{1080, 1920};

/// Where the screen shows the camera's picture: over its whole width, and centred. On a screen
/// that is shorter than 16:9 it starts above the top.
QRectF displayedPictureRect();

/// From the screen's coordinates to those of the displayed picture.
QRectF toViewFinder(const QRectF& onScreen);

/// From the displayed picture to the pixels of a frame.
QRectF toFramePixels(const QRectF& viewFinder);

/// Between a place on the screen and fractions of the picture's width and height.
QPointF toPictureFractions(QPointF onScreen);
QPointF fromPictureFractions(QPointF fractions);

} // namespace kestova
