#pragma once

#include "platform/runtime/lifetime.h"

#include <QString>
#include <QVariant>

#include <atomic>

namespace kestova {

/// Builds records for the host's `WXRemoteLogger` alone; none reaches the log service. An invalid
/// value is written as the empty text. Safe on any thread.
class NVXMonitor {
public:
    /// The dictionary's "ruxtoken" becomes the records' token. The app id is always Kestova's own.
    explicit NVXMonitor(const QVariantMap& bizInfo, const QString& appid = {});

    void addPublicLog(const QVariantMap& fields);
    void removePublicLogForKey(const QString& key);
    void removeAllPublicLog();
    QVariantMap allPublicLogs() const;

    /// [token, index, param3, business fields + public fields + param4]
    void addMonitorLoagWithActionId(const QString& actionId, const QVariant& param3,
                                    const QVariantMap& param4, const QString& seedId,
                                    const QString& ucid, const QVariantMap& formattedParam = {});

    /// [token, param1, param2, business fields + param3 + index]
    void addMonitorLoagWithActionId(const QString& actionId, const QVariant& param1,
                                    const QVariant& param2, const QVariantMap& param3,
                                    const QString& seedId, const QString& ucid,
                                    const QVariantMap& formattedParam = {});

    void addPrivateMonitorLoagWithparam1(const QVariant& param1, const QVariant& param2,
                                         const QVariantMap& param3) const;
    static void addPrivateMonitorLogWithRuxToken(const QString& token, const QVariant& param2,
                                                 const QVariant& param3, const QVariantMap& param4);

    /// Does nothing: this class has no writer but the host's.
    static void writeLogWithActionId(const QString& actionId, const QVariantList& extParams,
                                     const QString& appId, const QString& seed, const QString& ucId,
                                     const QString& bizType = {},
                                     const QVariantMap& formatterDictionary = {});

private:
    const bool bIsCardFace_;
    QVariantMap bizInfo_;
    const QString token_;
    std::atomic<qint64> index_ = 0;
    Guarded<QVariantMap> publicLogDic_;
};

} // namespace kestova
