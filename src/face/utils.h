#pragma once

#include "platform/runtime/threads/work.h"

#include <QImage>
#include <QString>

#include <optional>

class QWidget;

namespace kestova {

/// The face flow's texts, its optional resource bundle and small chores. Safe on any thread.
class NVXLynraUtils {
public:
    NVXLynraUtils() = delete;

    /// Runs `block` on the main thread and waits for it.
    static void NVXLynraMainThread(const Work& block);

    /// The theme's text, else the key itself.
    static QString localizedStringForKey(const QString& key);
    static QString localizedTextForKey(const QString& key, const QString& withDefault);
    /// From the strings table that the key names; see NVXUtils::localizedStringForKey.
    static QString localizedTextForKey(const QString& key);

    /// The folder of "NVXLynraFacade.bundle"; absent when the host ships none.
    static std::optional<QString> getBundle();
    /// From that bundle's strings table; empty without the bundle.
    static QString getTextContentforKey(const QString& key);
    static QImage loadImageFromBundleNamed(const QString& name);

    static QString extractNumberFromText(const QString& text);
    /// The number that the first `withLength` digits of `text` make; 0 when it has none.
    static int getCodefrom(const QString& text, int withLength);
    /// Of letters and digits.
    static QString randomString(int length);

    // An empty file counts as none for these three.
    static bool checkFileunderPath(const QString& path);
    /// Creates an empty file, unless there is a file already.
    static bool writeFileunderPath(const QString& path);
    static bool removeFileunderPath(const QString& path);

    /// The main screen, else the active window. Main thread only.
    static QWidget* lastWindow();

    /// Stretched to `scaledToSize` logical pixels, at the screen's scale.
    static QImage imageWithImage(const QImage& image, QSizeF scaledToSize);
    /// What covers the camera picture after a capture: the middle square of an upright frame,
    /// frosted, and mirrored like the preview.
    static QImage maskImageOf(const QImage& frame);
};

} // namespace kestova
