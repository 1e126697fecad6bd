#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace kestova {

/// Sends the plain lines of one log file to the log server.
class KSVLogUploader {
public:
    explicit KSVLogUploader(QString serverUrl);

    /// Tries `retryCount` + 1 times without a pause, and calls back once with whether the server
    /// accepted the lines.
    void uploadData(const QByteArray& data, const QString& filePath, qint64 retryCount,
                    const std::function<void(bool accepted)>& callback) const;

private:
    QString serverUrl_;
};

} // namespace kestova
