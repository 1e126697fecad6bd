#pragma once

#include "kestova/export.h"

#include <QString>
#include <QVariantMap>

namespace kestova {

/// A host posts these around an alert of its own, to hold a capture's time-outs meanwhile.
inline constexpr QLatin1StringView kAlertAppearNotification{"nvxalertappear"};
inline constexpr QLatin1StringView kAlertDisappearNotification{"nvxalertdisappear"};

/// Tells everyone in the process who observes `name`, on the calling thread, before it returns.
KESTOVA_EXPORT void postNotification(const QString& name, const QVariantMap& userInfo = {});

} // namespace kestova
