#pragma once

#include "core/log/service/uploader.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestova {

/// The log files that wait for the server. Thinning out and sending belong on the upload queue.
class UploadFolder {
public:
    UploadFolder(const QString& logFolder, KSVLogUploader uploader);

    QString path() const { return uploadDirPath_; }

    /// Where a file that is handed in now belongs: named for the time, and not yet taken.
    QString unusedFilePath() const;

    /// Deletes the oldest files once the folder is past both of its limits. It looks at most about
    /// every half hour.
    void clearOutdatedFiles() const;

    /// Sends the files one at a time, deletes those that the server accepts, and returns after the
    /// last.
    void handleUpload() const;

    /// The file's plain lines, less those that are damaged or under another key. Absent when it is
    /// unreadable, and when no line is left, in which case it is deleted.
    static std::optional<QByteArray> decodeFile(const QString& filePath);

private:
    bool takeCleanUpTurn() const;
    bool upload(const QByteArray& lines, const QString& filePath) const;

    QString timestampFile_;
    QString uploadDirPath_;
    KSVLogUploader logUploader_;
};

} // namespace kestova
