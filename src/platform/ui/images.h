#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace kestova {

/// Loads "name.png", "name@2x.png" or "name@3x.png": the smallest that is sharp on the main screen,
/// else the largest there is. The path may leave out ".png". The image's device pixel ratio is that
/// of the variant, so its size in logical pixels is `deviceIndependentSize()`. Null when no variant
/// can be read. Any thread.
QImage namedImage(const QString& path);

/// `quality` runs from 0 to 1. Empty for a null image. Any thread.
QByteArray encodeJpeg(const QImage& image, double quality);

/// A Gaussian blur of standard deviation `sigma` pixels. The edge pixels count as going on for
/// ever, so the borders do not darken. Any thread.
QImage blurred(const QImage& image, double sigma);

/// What `widget` shows now, behind dark frosted glass; to be stretched over the widget's area.
QImage darkBlurredSnapshot(QWidget* widget);

} // namespace kestova
