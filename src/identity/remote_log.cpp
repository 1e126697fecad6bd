/*
 * Builds monitor records for one session and passes them to the log monitor. The constructor fixes
 * the token and the merged business fields, while each record takes its index and the encoded
 * common data from the shared monitor data at the time of writing. Uploading is separate and left
 * to a logger that the host may have registered.
 */
#include "identity/remote_log.h"

#include "core/log/log_monitor.h"
#include "core/log/monitor_common_data.h"
#include "kestova/host_logging.h"
#include "kestova/identity_keys.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/work.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kAppId{"62782324"};
constexpr QLatin1StringView kUcId{"TD-NDFGXL-828985-56"};

} // namespace

QidRemoteLog::QidRemoteLog(const QVariantMap& bizInfo) : bizInfo_(bizInfo) {
    const auto& common = KestovaMonitorCommonData::getInstance();
    // The session's own id serves as token; the shared token stands in when bizInfo has no such
    // key.
    token_ = bizInfo.value(kQIDIdKey, common.getToken()).toString();
    // Later inserts replace equal keys, so common data wins over the caller's fields and the fixed
    // values below win over both: a caller's productName of "x" is logged as "qid".
    bizInfo_.insert(common.getCommonMonitorData());
    bizInfo_.insert(QVariantMap{{u"productName"_s, u"qid"_s},
                                {u"sceneId"_s, kLogValueNone},
                                {u"kyid"_s, kLogValueNone},
                                {u"uiVersion"_s, kLogValueNone},
                                {u"logType"_s, kMonitorLogType}});
}

void QidRemoteLog::addMonitorLogWithParam3(const QVariant& param3,
                                           const std::optional<QVariantMap>& param4,
                                           const QString& seedId) const {
    auto& common = KestovaMonitorCommonData::getInstance();
    MonitorLogRecord record{token_, common.getIndex(), param3, bizInfo_};
    record.addEncoded(common.getBase64CommonMonitorData(), param4);
    KestovaLogMonitor::writeLogWithActionId(kMonitorActionEvent, record, kAppId, seedId, kUcId);
}

void QidRemoteLog::distantUploadlog() {
    const auto host = ClassRegistry::find<WXRemoteLogger>(WXRemoteLogger::kClassName);
    // The host may have registered no logger, or one without an upload function; either way
    // nothing happens.
    if (host && host->upload) {
        runContained(host->upload);
    }
}

} // namespace kestova
