#include "core/log/service/logfile_manager.h"

#include "core/log/service/config_center.h"
#include "platform/runtime/literals.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kestova {

QString KSVLogfileManager::logFolder() {
    return joinPath(libraryFolder(), u"WxLogLite"_s);
}

void KSVLogfileManager::initServiceWithUrl(const QString& url, const SerialQueue& uploadQueue) {
    if (!uploads_) {
        writeFilePath_ = joinPath(logFolder(), u"TEMP_LOG"_s);
        uploads_ = Uploads{UploadFolder(logFolder(), KSVLogUploader(url)), uploadQueue};
    }
}

bool KSVLogfileManager::writeToCurrentLogFile(const QList<LogItemArray>& items) {
    // An open file that has been deleted would swallow the lines.
    const bool isReady = currentFileHandle_.isOpen() && QFileInfo::exists(writeFilePath_);
    if (!uploads_ || !(isReady || reservePath())) {
        return false;
    }
    const auto settings = KSVLogConfigCenter::sharedInstance();
    QByteArray lines;
    for (const LogItemArray& item : items) {
        lines += KSVLogUtils::generateLogItem(item, settings->getEncrypt());
    }
    if (!append(lines)) {
        return false;
    }
    currentCacheCount_ += items.size();
    if (currentCacheCount_ >= settings->getLogCount()) {
        handleExistingLogFiles();
    }
    return true;
}

void KSVLogfileManager::handleExistingLogFiles() {
    if (!uploads_) {
        return;
    }
    moveLogfile();
    currentCacheCount_ = 0;
    uploads_->queue.async([folder = uploads_->folder] {
        folder.clearOutdatedFiles();
        folder.handleUpload();
    });
}

/// Makes whatever is missing and opens the current file, keeping what it holds.
bool KSVLogfileManager::reservePath() {
    currentFileHandle_.close();
    QDir().mkpath(uploads_->folder.path());
    if (const QFileInfo entry(writeFilePath_); entry.isDir() && !entry.isSymLink()) {
        QDir(writeFilePath_).removeRecursively();
    }
    currentFileHandle_.setFileName(writeFilePath_);
    return currentFileHandle_.open(QIODevice::ReadWrite | QIODevice::Append |
                                   QIODevice::Unbuffered) &&
           endTornLine();
}

/// A launch that died while writing must not take the next line with it.
bool KSVLogfileManager::endTornLine() {
    const QByteArrayView mark = KSVLogUtils::kLineEnd;
    currentFileHandle_.seek(std::max<qint64>(0, currentFileHandle_.size() - mark.size()));
    const QByteArray tail = currentFileHandle_.read(mark.size());
    if (tail.isEmpty() || tail == mark) {
        return true;
    }
    return append((tail.endsWith(mark.front()) ? mark.sliced(1) : mark).toByteArray());
}

bool KSVLogfileManager::append(const QByteArray& bytes) {
    const qint64 sizeBefore = currentFileHandle_.size();
    if (currentFileHandle_.write(bytes) == bytes.size()) {
        return true;
    }
    currentFileHandle_.resize(sizeBefore);
    currentFileHandle_.close();
    return false;
}

/// A rename, so that an upload never sees half a file and a failure leaves the lines where they
/// are.
bool KSVLogfileManager::moveLogfile() {
    if (!reservePath()) {
        return false;
    }
    currentFileHandle_.close();
    const bool isMoved = QFile::rename(writeFilePath_, uploads_->folder.unusedFilePath());
    return reservePath() && isMoved;
}

} // namespace kestova
