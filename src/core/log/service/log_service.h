#pragma once

#include "core/log/service/log_cache.h"
#include "core/log/service/shared_instance.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/threads/queues.h"

#include <QString>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace kestova {

/// The behaviour log: stores records encrypted and uploads them. Safe on any thread; apart from the
/// start, all disk and network work happens on its own two queues.
class KSVLogService : public SharedInstance<KSVLogService>,
                      public std::enable_shared_from_this<KSVLogService> {
public:
    /// Drops the service with its settings, key and open file, as the end of the process would.
    static void destroy();

    /// Only the first call counts, and none when the settings turn the log off.
    void initServiceWithUrl(const QString& url, const QString& appId);

    // Both do nothing before the start.
    void appendLog(const QString& seedId, const QVariantMap& info);
    void triggerUpload();

    void setUserId(const QString& userId) { userId_.set(userId); }
    void setDeviceId(const QString& deviceId) { deviceId_.set(deviceId); }
    void setBizType(const QString& bizType) { bizType_.set(bizType); }
    void setBizCode(const QString& bizCode) { bizCode_.set(bizCode); }
    QString getBizType() const { return bizType_.get(); }
    QString getAppId() const { return appId_.get(); }
    QString getBizCode() const;

    void setFileCount(int count);
    void setCacheFileSize(int kibibytes);

private:
    void regisiterResignActiveEvent();

    Guarded<QString> deviceId_;
    Guarded<QString> userId_;
    Guarded<QString> bizType_;
    Guarded<QString> appId_;
    Guarded<std::optional<QString>> bizCode_;

    std::mutex startMutex_;
    std::atomic<bool> inited_ = false;
    const SerialQueue logQueue_{"com.kestova.wxLogLite.log"};
    const SerialQueue uploadQueue_{"com.kestova.wxLogLite.net"};
    std::optional<KSVLogMonitor> logMonitor_;
    Observation resignActive_;
};

} // namespace kestova
