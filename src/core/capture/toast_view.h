#pragma once

#include <QImage>
#include <QString>

namespace kestova {

/// The object name of the toast's overlay.
inline constexpr QLatin1StringView kToastObjectName{"KSVToastView"};

/// The one loading indicator. It covers the main screen, below any alert, and blocks all input
/// until it is dismissed. Calls do not nest.
///
/// Any thread. A call that changes something waits for the main thread, so the caller holds no
/// lock.
class KSVToastView {
public:
    KSVToastView() = delete;

    static void show();
    static void dismiss();
    static bool isShowing();
};

/// A picture from "BioAuthEngine.bundle/image", in the variant for the screen; null when missing.
QImage bioAuthEngineImage(const QString& name);

} // namespace kestova
