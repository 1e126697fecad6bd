#include "core/log/service/log_service.h"

#include "core/log/service/config_center.h"
#include "core/log/service/log_common_data.h"
#include "core/log/service/logfile_manager.h"
#include "platform/runtime/literals.h"

namespace kestova {

void KSVLogService::destroy() {
    KSVLogConfigCenter::destroy();
    KSVLogCommonData::destroy();
    KSVLogfileManager::destroy();
    SharedInstance::destroy();
}

void KSVLogService::initServiceWithUrl(const QString& url, const QString& appId) {
    const auto settings = KSVLogConfigCenter::sharedInstance();
    const std::lock_guard lock(startMutex_);
    if (!settings->getEnable() || inited_) {
        return;
    }
    setDeviceId({});
    setUserId({});
    setBizType(u"kestova"_s);
    appId_.set(appId);
    logMonitor_.emplace(QVariantMap());
    KSVLogfileManager::sharedInstance()->initServiceWithUrl(url, uploadQueue_);
    if (settings->getBackground()) {
        regisiterResignActiveEvent();
    }
    inited_ = true;
    if (settings->getStartup()) {
        triggerUpload();
    }
}

void KSVLogService::appendLog(const QString& seedId, const QVariantMap& info) {
    if (inited_) {
        logQueue_.async(weakly(this, [this, seedId, info] {
            logMonitor_->addMonitorLogWithSeedId(seedId, userId_.get(), getBizType(),
                                                 deviceId_.get(), getAppId(), info);
        }));
    }
}

void KSVLogService::triggerUpload() {
    if (inited_) {
        logQueue_.async(weakly(this, [this] {
            logMonitor_->writeExistingCacheToFile();
            KSVLogfileManager::sharedInstance()->handleExistingLogFiles();
        }));
    }
}

QString KSVLogService::getBizCode() const {
    return bizCode_.get().value_or(u"behavior"_s);
}

void KSVLogService::setFileCount(int count) {
    KSVLogConfigCenter::sharedInstance()->setFileCount(count);
}

void KSVLogService::setCacheFileSize(int kibibytes) {
    KSVLogConfigCenter::sharedInstance()->setCacheFileSize(kibibytes);
}

void KSVLogService::regisiterResignActiveEvent() {
    resignActive_ =
        observeNotification(kApplicationWillResignActive,
                            weakly(this, [this](const QVariantMap&) { triggerUpload(); }));
}

} // namespace kestova
