#include "core/log/host_monitor.h"

#include "core/log/log_monitor.h"
#include "kestova/host_logging.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/work.h"
#include "platform/runtime/values.h"

#include <algorithm>

namespace kestova {
namespace {

constexpr QLatin1StringView kPrivateSeed{"techSeed"};
constexpr QLatin1StringView kPrivateUcId{"UC-VIZIDI-160425-02"};

void sendToHost(const QString& actionId, QVariantList record, const QString& seed,
                const QString& ucId) {
    const auto host = ClassRegistry::find<WXRemoteLogger>(WXRemoteLogger::kClassName);
    if (host && host->writeLogWithActionId) {
        std::ranges::replace(record, QVariant(), QVariant(u""_s));
        runContained(
            [&] { host->writeLogWithActionId(actionId, record, kMonitorAppId, seed, ucId); });
    }
}

} // namespace

NVXMonitor::NVXMonitor(const QVariantMap& bizInfo, const QString&)
    : bIsCardFace_(boolValue(bizInfo.value(u"bIsCardFace"_s))),
      bizInfo_(bizInfo),
      token_(bizInfo_.take(u"ruxtoken"_s).toString()) {}

void NVXMonitor::addPublicLog(const QVariantMap& fields) {
    publicLogDic_.with([&](QVariantMap& logs) { logs.insert(fields); });
}

void NVXMonitor::removePublicLogForKey(const QString& key) {
    if (!key.isEmpty()) {
        publicLogDic_.with([&](QVariantMap& logs) { logs.remove(key); });
    }
}

void NVXMonitor::removeAllPublicLog() {
    publicLogDic_.set({});
}

QVariantMap NVXMonitor::allPublicLogs() const {
    return publicLogDic_.get();
}

void NVXMonitor::addMonitorLoagWithActionId(const QString& actionId, const QVariant& param3,
                                            const QVariantMap& param4, const QString& seedId,
                                            const QString& ucid, const QVariantMap&) {
    QVariantMap fields = bizInfo_;
    fields.insert(allPublicLogs());
    if (bIsCardFace_) {
        fields.insert(u"product_id"_s, u"idface"_s);
    }
    fields.insert(param4);
    fields.insert(u"logType"_s, kMonitorLogType);
    sendToHost(actionId, {token_, index_++, param3, fields}, seedId, ucid);
}

void NVXMonitor::addMonitorLoagWithActionId(const QString& actionId, const QVariant& param1,
                                            const QVariant& param2, const QVariantMap& param3,
                                            const QString& seedId, const QString& ucid,
                                            const QVariantMap&) {
    QVariantMap fields = bizInfo_;
    fields.insert(param3);
    fields.insert(u"sequence_id"_s, index_++);
    sendToHost(actionId, {token_, param1, param2, fields}, seedId, ucid);
}

void NVXMonitor::addPrivateMonitorLoagWithparam1(const QVariant& param1, const QVariant& param2,
                                                 const QVariantMap& param3) const {
    addPrivateMonitorLogWithRuxToken(token_, param1, param2, param3);
}

void NVXMonitor::addPrivateMonitorLogWithRuxToken(const QString& token, const QVariant& param2,
                                                  const QVariant& param3,
                                                  const QVariantMap& param4) {
    sendToHost(kMonitorActionEvent, {token, param2, param3, param4}, kPrivateSeed, kPrivateUcId);
}

void NVXMonitor::writeLogWithActionId(const QString&, const QVariantList&, const QString&,
                                      const QString&, const QString&, const QString&,
                                      const QVariantMap&) {}

} // namespace kestova
