#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace kestova {

/// Without the status bar above it, whose height is the safe area's top inset.
inline constexpr int kNavigationBarHeight = 44;

// Those of the main screen, or of one of the default size while there is none. Any thread.

/// In logical pixels.
QSize screenSize();
QRect screenBounds();

/// Device pixels for each logical one.
double screenScale();

/// The edges that controls keep clear of. Only a tall screen has a bottom inset.
QMargins safeAreaInsets();

/// For the main screen, when it is made, moves to another monitor or goes.
void setScreenMetrics(QSize size, double scale);

} // namespace kestova
