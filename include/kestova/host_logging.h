#pragma once

// A host that wants the monitor records for itself registers one of these under its `kClassName`:
//
//     ClassRegistry::add(KBaseAppLogging::kClassName, KBaseAppLogging{.writeLogWithEventId = ...});
//
// Operations may be left empty. They are called on whichever thread writes the record.

#include "kestova/class_registry.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace kestova {

struct KBaseAppLogging {
    static constexpr QLatin1StringView kClassName{"KBaseAppLogging"};

    /// Gets every monitor record, whether or not the log service runs.
    std::function<void(const QString& eventId, const QVariantMap& extParam)> writeLogWithEventId;
};

struct WXRemoteLogger {
    static constexpr QLatin1StringView kClassName{"WXRemoteLogger"};

    std::function<void(const QString& actionId, const QVariantList& extParams, const QString& appId,
                       const QString& seed, const QString& ucId)>
        writeLogWithActionId;
    /// Asked for whenever an identity session has ended.
    std::function<void()> upload;
};

} // namespace kestova
