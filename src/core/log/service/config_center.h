#pragma once

#include "core/log/service/shared_instance.h"
#include "platform/runtime/lifetime.h"

#include <QString>

#include <atomic>

namespace kestova {

/// The log service's settings: "Config.plist" of "WxLogLite.bundle" over the defaults, read once.
/// Safe on any thread.
class KSVLogConfigCenter : public SharedInstance<KSVLogConfigCenter> {
public:
    KSVLogConfigCenter();

    bool getEnable() const { return enable_; }
    /// Whether the start uploads what earlier runs left.
    bool getStartup() const { return startup_; }
    /// Whether the application's resigning active starts an upload.
    bool getBackground() const { return background_; }
    bool getEncrypt() const { return encrypt_; }
    /// Lines in a file before it is uploaded.
    qint64 getLogCount() const { return logcount_; }
    /// Records held in memory before they are written.
    qint64 getMemCacheCount() const { return memoryCache_; }
    /// Waiting files are thinned out once they reach both this many bytes and `getFileCount`.
    qint64 getCacheFileSize() const { return cacheFileSize_; }
    qint64 getFileCount() const { return fileCount_; }
    QString getRsaPub() const { return rsaPub_.get(); }

    void setEnable(bool enable) { enable_ = enable; }
    void setStartup(bool startup) { startup_ = startup; }
    void setBackground(bool background) { background_ = background; }
    void setEncrypt(bool encrypt) { encrypt_ = encrypt; }

    // These ignore a number below 1 and the empty text.
    void setLogCount(qint64 count);
    void setMemCacheCount(qint64 count);
    void setCacheFileSize(int kibibytes);
    void setFileCount(qint64 count);
    void setRsaPub(const QString& publicKeyText);

private:
    static constexpr qint64 kKibibyte = 1024;

    std::atomic<bool> enable_ = true;
    std::atomic<bool> startup_ = true;
    std::atomic<bool> background_ = true;
    std::atomic<bool> encrypt_ = true;
    std::atomic<qint64> logcount_ = 100;
    std::atomic<qint64> memoryCache_ = 3;
    std::atomic<qint64> cacheFileSize_ = 30 * kKibibyte * kKibibyte;
    std::atomic<qint64> fileCount_ = 512;
    Guarded<QString> rsaPub_;
};

} // namespace kestova
