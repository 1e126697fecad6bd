#pragma once

#include "core/log/service/log_utils.h"

#include <QList>
#include <QString>
#include <QVariantMap>

namespace kestova {

/// Gathers records and writes them in batches. It lives on the log queue, and keeps whatever could
/// not be written for the next attempt.
class KSVLogMonitor {
public:
    explicit KSVLogMonitor(const QVariantMap& bizInfo);

    void addMonitorLogWithSeedId(const QString& seedId, const QString& userId,
                                 const QString& bizType, const QString& deviceId,
                                 const QString& appId, const QVariantMap& param4);
    void writeExistingCacheToFile();

    QString token() const { return token_; }

private:
    QString token_;
    QList<LogItemArray> cachedData_;
};

} // namespace kestova
