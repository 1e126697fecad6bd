#pragma once

#include "support/wait.h"

#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace kestova::test {

struct MonitorRecord {
    QString seed;
    QVariantMap fields;
    /// The field "extParam", decoded.
    QVariantMap details;
};

/// While it lives, it is the host's logging class and keeps every monitor record.
class MonitorRecords {
public:
    MonitorRecords();
    ~MonitorRecords();

    std::vector<MonitorRecord> all() const { return records_.values(); }
    QStringList seeds() const;

    std::vector<MonitorRecord> named(const QString& seed) const;
    /// The last record of that seed, once there is one.
    [[nodiscard]] std::optional<MonitorRecord> waitFor(const QString& seed) const;

private:
    Recorder<MonitorRecord> records_;
};

/// A dictionary as a record carries it: JSON in web-safe Base64.
QVariantMap decodeMonitorParameter(const QVariant& field);

} // namespace kestova::test
