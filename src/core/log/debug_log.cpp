#include "core/log/debug_log.h"

#include "core/log/time_formats.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"

namespace kestova {
namespace {

constexpr qint64 kOnlineEnvironment = 0;
constexpr qint64 kTestEnvironment = 1;
constexpr qsizetype kCacheLimit = 0xFFFFF;

} // namespace

NVXLogMonitor& NVXLogMonitor::sharedInstance() {
    return immortal<NVXLogMonitor>();
}

void NVXLogMonitor::write(const QString& text) {
    const std::lock_guard lock(mutex_);
    if (environment_ < kOnlineEnvironment) {
        if (cacheLog_.size() <= kCacheLimit) {
            cacheLog_ += text;
        }
    } else if (environment_ > kOnlineEnvironment) {
        const QString pending = std::exchange(cacheLog_, {}) + text;
        if (environment_ == kTestEnvironment && handle_.isOpen()) {
            handle_.write(pending.toUtf8());
        }
    }
}

void NVXLogMonitor::setupWithEnv(qint64 environment) {
    const std::lock_guard lock(mutex_);
    environment_ = environment;
    if (environment == kTestEnvironment) {
        const QString name = u"log-%1.log"_s.arg(localTimeText(u"yyyy-MM-dd-HH-mm-ss"));
        handle_.close();
        handle_.setFileName(joinPath(documentsFolder(), name));
        handle_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
}

void NVXLogMonitor::cleanup() {
    const std::lock_guard lock(mutex_);
    if (handle_.isOpen()) {
        handle_.close();
        environment_ = kUnknownEnvironment;
        cacheLog_.clear();
    }
}

QString NVXLogMonitor::logFilePath() const {
    const std::lock_guard lock(mutex_);
    return handle_.fileName();
}

qint64 NVXLogMonitor::environment() const {
    const std::lock_guard lock(mutex_);
    return environment_;
}

} // namespace kestova
