#pragma once

#include "platform/runtime/threads/work.h"

#include <QColor>
#include <QLoggingCategory>
#include <QString>

namespace kestova {

/// "kestova.web". Its debug lines are off unless QT_LOGGING_RULES asks for them.
Q_DECLARE_LOGGING_CATEGORY(webLog)

inline constexpr QLatin1StringView kPageShellBundleName{"PageShellLite.bundle"};

class KSVUtils {
public:
    KSVUtils() = delete;

    /// Runs `block` on the main thread and waits for it. An empty one does nothing.
    static void KSVMainThread(const Work& block);

    /// "AARRGGBB" or "RRGGBB", after an optional "0x" or "#"; anything else is transparent.
    static QColor colorFromString(const QString& text);
};

/// Where a file of the container's own bundle belongs.
QString pageShellResource(const QString& fileName);

} // namespace kestova
