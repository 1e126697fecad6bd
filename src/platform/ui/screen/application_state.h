#pragma once

class QObject;
class QWidget;

namespace kestova {

/// Posts `kApplicationWillResignActive` and `kApplicationDidBecomeActive`, strictly in turn, for as
/// long as `context` lives. Focus that moves between the application's own windows is no change.
void relayApplicationState(QObject* context);

bool isScreenReaderRunning();

/// Gives `view` the focus and tells the screen reader that it is now the whole screen.
void announceScreenChange(QWidget* view);

} // namespace kestova
