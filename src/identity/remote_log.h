#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace kestova {

/// Writes the monitor records of one identity session. Safe on any thread.
class QidRemoteLog {
public:
    /// Also the key under which a session's `extParams` hand it its log.
    static constexpr QLatin1StringView kClassName{"QidRemoteLog"};

    explicit QidRemoteLog(const QVariantMap& bizInfo = {});

    void addMonitorLogWithParam3(const QVariant& param3, const std::optional<QVariantMap>& param4,
                                 const QString& seedId) const;

    /// Asks the host's logger, if there is one, to upload.
    static void distantUploadlog();

private:
    QString token_;
    QVariantMap bizInfo_;
};

} // namespace kestova
