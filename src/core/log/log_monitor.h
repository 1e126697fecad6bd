#pragma once

#include "platform/runtime/lifetime.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace kestova {

inline constexpr QLatin1StringView kMonitorActionEvent{"event"};
inline constexpr QLatin1StringView kMonitorAppId{"20000189"};
inline constexpr QLatin1StringView kMonitorLogType{"BI_C_V1"};

struct MonitorLogRecord {
    QString token;
    qint64 index = 0;
    /// At the start of a session, a dictionary that holds its id.
    QVariant param3;
    /// Only this part reaches the log line.
    QVariantMap fields;

    /// Encodes the common device fields as "publicParam" and the event's details as "extParam". A
    /// dictionary that is not JSON is left out.
    void addEncoded(const QVariantMap& publicParam, const std::optional<QVariantMap>& extParam);
};

/// Builds the monitor records of one flow. Safe on any thread; writing does no disk or network work
/// on it.
class KestovaLogMonitor {
public:
    explicit KestovaLogMonitor(const QVariantMap& bizInfo = {});

    /// Writes the event `seedId` with its details `param4`.
    void addMonitorLoagWithActionId(const QString& actionId, const QVariant& param3,
                                    const std::optional<QVariantMap>& param4, const QString& seedId,
                                    const QString& ucid = {},
                                    const QVariantMap& formattedParam = {}) const;

    /// Adds fields to every later record.
    void addPublicLog(const QVariantMap& fields);

    /// Starts the log service. Records before that reach only the host, and the first address holds
    /// for the process.
    static void setURL(const QString& url);

    /// Numbers a record within its session and passes it to the host and the log service. The
    /// record that ends a session starts an upload.
    static void writeLogWithActionId(const QString& actionId, const MonitorLogRecord& extParams,
                                     const QString& appId, const QString& seed,
                                     const QString& ucId);

    bool bIsCardFace() const { return bIsCardFace_; }

private:
    const QString token_;
    Guarded<QVariantMap> bizInfo_;
    const bool bIsCardFace_;
};

} // namespace kestova
