#pragma once

#include "platform/runtime/threads/work.h"

#include <QImage>
#include <QString>

namespace kestova {

/// The object name of the toast's overlay.
inline constexpr QLatin1StringView kToastObjectName{"KSVToastView"};
/// The name under which the class registry holds the toast's class operations.
inline constexpr QLatin1StringView kToastClassName{"KSVToastView"};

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

/// The toast's class operations, as the modules that find it by name get them.
struct ToastViewClass {
    Work show;
    Work dismiss;
};

namespace core {

/// Enters the toast in the class registry under its class name, in place of any other entry.
void registerClasses();

} // namespace core

/// A picture from "BioAuthEngine.bundle/image", in the variant for the screen; null when missing.
QImage bioAuthEngineImage(const QString& name);

} // namespace kestova
