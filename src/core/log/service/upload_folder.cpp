#include "core/log/service/upload_folder.h"

#include "core/log/service/config_center.h"
#include "core/log/service/log_utils.h"
#include "core/log/time_formats.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"
#include "platform/storage/files.h"

#include <QDir>
#include <QFileInfo>

#include <future>
#include <memory>

namespace kestova {
namespace {

constexpr QLatin1StringView kFilePrefix{"log-"};
constexpr QLatin1StringView kFileSuffix{".log"};
constexpr int kRetryCount = 3;
constexpr double kShareToDelete = 0.3;
/// A difference of two time stamps read as decimal numbers: thirty minutes within one hour.
constexpr qint64 kCleanUpInterval = 3000;

bool isLogFile(const QFileInfo& entry) {
    return entry.fileName().startsWith(kFilePrefix) && entry.fileName().endsWith(kFileSuffix);
}

QFileInfoList entriesOf(const QString& folder, QDir::SortFlags order) {
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                      order);
}

qint64 sizeOfLogFiles(const QFileInfoList& entries) {
    qint64 total = 0;
    for (const QFileInfo& entry : entries) {
        total += isLogFile(entry) ? entry.size() : 0;
    }
    return total;
}

QByteArray plainLineOf(const QByteArray& stored) {
    if (stored.startsWith(KSVLogUtils::kEncryptedMark)) {
        return KSVLogUtils::decryptLogItem(stored.sliced(KSVLogUtils::kEncryptedMark.size()));
    }
    return stored.isValidUtf8() ? stored : QByteArray();
}

} // namespace

UploadFolder::UploadFolder(const QString& logFolder, KSVLogUploader uploader)
    : timestampFile_(joinPath(logFolder, u"CLEAR_TIMESTAMP"_s)),
      uploadDirPath_(joinPath(logFolder, u"upload"_s)),
      logUploader_(std::move(uploader)) {}

QString UploadFolder::unusedFilePath() const {
    for (QDateTime time = Clock::currentDateTime().toLocalTime();; time = time.addMSecs(1)) {
        QString path = joinPath(uploadDirPath_,
                                kFilePrefix + time.toString(u"yyyyMMddHHmmsszzz") + kFileSuffix);
        if (!QFileInfo::exists(path)) {
            return path;
        }
    }
}

bool UploadFolder::takeCleanUpTurn() const {
    const QString now = localTimeText(u"yyyyMMddHHmmss");
    if (const auto stamp = readFile(timestampFile_)) {
        const qint64 current = leadingInteger(now);
        const qint64 last = leadingInteger(QString::fromUtf8(*stamp));
        if (last < current && last > current - kCleanUpInterval) {
            return false;
        }
    }
    writeFileAtomically(timestampFile_, now.toUtf8());
    return true;
}

void UploadFolder::clearOutdatedFiles() const {
    if (!takeCleanUpTurn()) {
        return;
    }
    const auto settings = KSVLogConfigCenter::sharedInstance();
    const QFileInfoList oldestFirst = entriesOf(uploadDirPath_, QDir::Time | QDir::Reversed);
    if (oldestFirst.size() < settings->getFileCount() ||
        sizeOfLogFiles(oldestFirst) < settings->getCacheFileSize()) {
        return;
    }
    const auto count =
        static_cast<qsizetype>(static_cast<double>(oldestFirst.size()) * kShareToDelete);
    for (const QFileInfo& entry : oldestFirst.first(count)) {
        QFile::remove(entry.filePath());
    }
}

void UploadFolder::handleUpload() const {
    for (const QFileInfo& entry : entriesOf(uploadDirPath_, QDir::Name)) {
        const auto lines = isLogFile(entry) ? decodeFile(entry.filePath()) : std::nullopt;
        if (lines && upload(*lines, entry.filePath())) {
            QFile::remove(entry.filePath());
        }
    }
}

bool UploadFolder::upload(const QByteArray& lines, const QString& filePath) const {
    const auto verdict = std::make_shared<std::promise<bool>>();
    std::future<bool> isAccepted = verdict->get_future();
    logUploader_.uploadData(lines, filePath, kRetryCount,
                            [verdict](bool accepted) { verdict->set_value(accepted); });
    return isAccepted.get();
}

std::optional<QByteArray> UploadFolder::decodeFile(const QString& filePath) {
    const auto stored = readFile(filePath);
    if (!stored) {
        return std::nullopt;
    }
    QByteArray lines;
    for (qsizetype start = 0; start < stored->size();) {
        const qsizetype mark = stored->indexOf(KSVLogUtils::kLineEnd, start);
        const qsizetype end = mark < 0 ? stored->size() : mark;
        if (const QByteArray line = plainLineOf(stored->sliced(start, end - start));
            !line.isEmpty()) {
            lines.append(line).append(KSVLogUtils::kLineEnd);
        }
        start = end + KSVLogUtils::kLineEnd.size();
    }
    if (lines.isEmpty()) {
        QFile::remove(filePath);
        return std::nullopt;
    }
    return lines;
}

} // namespace kestova
