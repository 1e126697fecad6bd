#pragma once

#include "screen_watcher.h"

#include <QWidget>

#include <chrono>

namespace host {

/// Does what a willing user would do on a screen that has been at `rest` for so long: goes on where
/// there is a way on, and gives up at the first sign of trouble, so that every run ends.
void actUnattended(QWidget& screen, const Sight& sight, std::chrono::milliseconds rest);

} // namespace host
