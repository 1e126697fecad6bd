#include "core/log/log_monitor.h"

#include "core/log/monitor_common_data.h"
#include "core/log/service/log_service.h"
#include "core/settings/device_info.h"
#include "core/settings/dfp_manager.h"
#include "core/settings/mutable_setting.h"
#include "kestova/host_logging.h"
#include "platform/runtime/codecs/base64.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/work.h"
#include "platform/runtime/values.h"

#include <algorithm>

namespace kestova {
namespace {

constexpr QLatin1StringView kServiceAppId{"kestovakit-ios-prod"};
constexpr QLatin1StringView kBusiness{"kestova"};

struct SessionKind {
    QLatin1StringView startSeed;
    QLatin1StringView endSeed;
    QLatin1StringView idKey;
};

constexpr SessionKind kSessionKinds[] = {
    {"linkupStart"_L1, "linkupEnd"_L1, "linkupId"_L1},
    {"ekycStart"_L1, "ekycEnd"_L1, "ekycId"_L1},
};

/// The session that records belong to. It lasts until the next one starts.
class Session {
public:
    QVariantMap stamp(const MonitorLogRecord& record, const QString& seed) {
        const auto* started = std::ranges::find(kSessionKinds, seed, &SessionKind::startSeed);
        if (started != std::end(kSessionKinds)) {
            idKey_ = started->idKey;
            id_ = record.param3.toMap().value(idKey_).toString();
            sequence_ = 0;
        }
        QVariantMap fields = record.fields;
        fields.insert(u"sequenceId"_s, ++sequence_);
        if (!idKey_.isEmpty()) {
            fields.insert(idKey_, id_);
        }
        return fields;
    }

private:
    QString idKey_;
    QString id_;
    int sequence_ = 0;
};

bool endsSession(const QString& seed) {
    return std::ranges::count(kSessionKinds, seed, &SessionKind::endSeed) > 0;
}

void tellHost(const QString& seed, const QVariantMap& fields) {
    const auto host = ClassRegistry::find<KBaseAppLogging>(KBaseAppLogging::kClassName);
    if (host && host->writeLogWithEventId) {
        runContained([&] { host->writeLogWithEventId(seed, fields); });
    }
}

/// The fingerprint is read once, to keep the keychain's file off the threads that write records.
QString deviceToken() {
    struct Fingerprint {
        QString text = KSVDFPManager().getDFP();
    };
    const auto hostsToken = NVXDeviceInfo::getInstance().deviceToken();
    return hostsToken ? *hostsToken : immortal<Fingerprint>().text;
}

QVariantMap withFixedFields(QVariantMap bizInfo) {
    bizInfo.insert(KestovaMonitorCommonData::getInstance().getCommonMonitorData());
    bizInfo.insert(u"logType"_s, kMonitorLogType);
    bizInfo.insert(u"productName"_s, u"ririvivov"_s);
    bizInfo.insert(u"kyid"_s, kLogValueNone);
    return bizInfo;
}

void insertEncoded(QVariantMap& fields, const QString& key, const QVariantMap& dictionary) {
    if (const auto json = toJson(dictionary)) {
        fields.insert(key, QString::fromLatin1(encodeBase64(*json, Base64Alphabet::WebSafe)));
    }
}

} // namespace

void MonitorLogRecord::addEncoded(const QVariantMap& publicParam,
                                  const std::optional<QVariantMap>& extParam) {
    insertEncoded(fields, u"publicParam"_s, publicParam);
    if (extParam) {
        insertEncoded(fields, u"extParam"_s, *extParam);
    }
}

KestovaLogMonitor::KestovaLogMonitor(const QVariantMap& bizInfo)
    : token_(KestovaMonitorCommonData::getInstance().getToken()),
      bizInfo_(withFixedFields(bizInfo)),
      bIsCardFace_(boolValue(bizInfo.value(u"bIsCardFace"_s))) {}

void KestovaLogMonitor::addMonitorLoagWithActionId(const QString& actionId, const QVariant& param3,
                                                   const std::optional<QVariantMap>& param4,
                                                   const QString& seedId, const QString& ucid,
                                                   const QVariantMap&) const {
    auto& common = KestovaMonitorCommonData::getInstance();
    QVariantMap device = common.getBase64CommonMonitorData();
    device.insert(u"wxidtoken"_s, deviceToken());

    MonitorLogRecord record{token_, common.getIndex(), param3, bizInfo_.get()};
    record.addEncoded(device, param4);
    writeLogWithActionId(actionId, record, kMonitorAppId, seedId, ucid);
}

void KestovaLogMonitor::addPublicLog(const QVariantMap& fields) {
    bizInfo_.with([&](QVariantMap& bizInfo) { bizInfo.insert(fields); });
}

void KestovaLogMonitor::setURL(const QString& url) {
    const auto service = KSVLogService::sharedInstance();
    // Before the start, which at once uploads what earlier runs left.
    service->setBizCode(kBusiness);
    service->initServiceWithUrl(url, kServiceAppId);
    service->setBizType(kBusiness);
}

void KestovaLogMonitor::writeLogWithActionId(const QString&, const MonitorLogRecord& extParams,
                                             const QString&, const QString& seed, const QString&) {
    const QString buildVersion = KestovaMutableSetting::getInstance().solvoBuildVersion();
    const auto service = KSVLogService::sharedInstance();
    // Numbered and queued under one lock, so that the log has the records in the order of their
    // numbers. Appending only queues the record; the host is told outside the lock.
    const QVariantMap fields = immortal<Guarded<Session>>().with([&](Session& session) {
        QVariantMap stamped = session.stamp(extParams, seed);
        stamped.insert(u"buildVersion"_s, buildVersion);
        service->appendLog(seed, stamped);
        if (endsSession(seed)) {
            service->triggerUpload();
        }
        return stamped;
    });
    tellHost(seed, fields);
}

} // namespace kestova
