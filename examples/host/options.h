#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace host {

struct Options {
    /// The flow, with the gateway's key in it if one was given.
    QString clientConfig;

    // Pictures or clips; empty for the machine's camera.
    QString face;
    QString documentFront;
    QString documentBack;

    /// Of the window; empty for the screen's own.
    QSize screenSize;
    /// Empty for none.
    QString screenshotFolder;
    bool isUnattended = false;
    /// Only tells, by the exit status, whether the machine has a camera; runs no flow.
    bool asksForCamera = false;
};

/// Throws a std::runtime_error of one line for a wrong option and for a file that cannot be used.
Options parseOptions(const QStringList& arguments);

/// Throws likewise. The back is tried as well, so that it cannot fail in the middle of a flow.
void setUpCameras(const Options& options);

} // namespace host
