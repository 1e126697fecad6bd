#pragma once

#include "core/log/service/log_utils.h"
#include "core/log/service/shared_instance.h"
#include "core/log/service/upload_folder.h"
#include "platform/runtime/threads/queues.h"

#include <QFile>
#include <QList>
#include <QString>

#include <optional>

namespace kestova {

/// Owns the file that lines are written to, and hands it to the upload folder. After its set-up it
/// is used on the log queue only.
class KSVLogfileManager : public SharedInstance<KSVLogfileManager> {
public:
    static QString logFolder();

    /// Only the first call counts.
    void initServiceWithUrl(const QString& url, const SerialQueue& uploadQueue);

    /// Writes all of the lines or none. A file that has become full is sent on its way.
    bool writeToCurrentLogFile(const QList<LogItemArray>& items);

    /// Closes the current file and starts an upload of everything that waits.
    void handleExistingLogFiles();

private:
    struct Uploads {
        UploadFolder folder;
        SerialQueue queue;
    };

    bool reservePath();
    bool endTornLine();
    bool append(const QByteArray& bytes);
    bool moveLogfile();

    std::optional<Uploads> uploads_;
    QString writeFilePath_;
    QFile currentFileHandle_;
    qint64 currentCacheCount_ = 0;
};

} // namespace kestova
