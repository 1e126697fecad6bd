#include "support/sessions/monitor_records.h"

#include "kestova/host_logging.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kestova::test {

MonitorRecords::MonitorRecords() {
    const auto keep = [records = records_](const QString& seed, const QVariantMap& fields) {
        records({seed, fields, decodeMonitorParameter(fields.value(u"extParam"_s))});
    };
    ClassRegistry::add(KBaseAppLogging::kClassName, KBaseAppLogging{keep});
}

MonitorRecords::~MonitorRecords() {
    ClassRegistry::remove(KBaseAppLogging::kClassName);
}

QStringList MonitorRecords::seeds() const {
    QStringList seeds;
    for (const MonitorRecord& record : all()) {
        seeds.append(record.seed);
    }
    return seeds;
}

std::vector<MonitorRecord> MonitorRecords::named(const QString& seed) const {
    std::vector<MonitorRecord> records = all();
    std::erase_if(records, [&](const MonitorRecord& record) { return record.seed != seed; });
    return records;
}

std::optional<MonitorRecord> MonitorRecords::waitFor(const QString& seed) const {
    if (!waitUntil([&] { return !named(seed).empty(); })) {
        return std::nullopt;
    }
    return named(seed).back();
}

QVariantMap decodeMonitorParameter(const QVariant& field) {
    const QByteArray json =
        QByteArray::fromBase64(field.toByteArray(), QByteArray::Base64UrlEncoding);
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

} // namespace kestova::test
