#include "core/log/service/log_cache.h"

#include "core/log/service/config_center.h"
#include "core/log/service/log_common_data.h"
#include "core/log/service/logfile_manager.h"
#include "core/log/time_formats.h"
#include "platform/runtime/literals.h"

namespace kestova {

KSVLogMonitor::KSVLogMonitor(const QVariantMap& bizInfo)
    : token_(bizInfo.value(u"qidId"_s, KSVLogCommonData::getInstance()->getToken()).toString()) {}

void KSVLogMonitor::addMonitorLogWithSeedId(const QString& seedId, const QString& userId,
                                            const QString& bizType, const QString& deviceId,
                                            const QString& appId, const QVariantMap& param4) {
    QVariantMap parameters{{u"base64"_s, u"true"_s}};
    parameters.insert(param4);
    cachedData_.append({appId, seedId, userId, bizType, deviceId, recordTimeText(),
                        KSVLogUtils::convertToFormattedString(parameters)});
    if (cachedData_.size() >= KSVLogConfigCenter::sharedInstance()->getMemCacheCount()) {
        writeExistingCacheToFile();
    }
}

void KSVLogMonitor::writeExistingCacheToFile() {
    if (!cachedData_.isEmpty() &&
        KSVLogfileManager::sharedInstance()->writeToCurrentLogFile(cachedData_)) {
        cachedData_.clear();
    }
}

} // namespace kestova
