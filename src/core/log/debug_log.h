#pragma once

#include <QFile>
#include <QString>

#include <mutex>

namespace kestova {

/// Trace text for developers, written to a file in the Documents folder in the test environment
/// only. Text that comes before the environment is known waits in memory. Safe on any thread.
class NVXLogMonitor {
public:
    static NVXLogMonitor& sharedInstance();

    /// Written as it is, with nothing added.
    void write(const QString& text);

    /// Environment 1 starts a new file; 0 and every higher value drop all text.
    void setupWithEnv(qint64 environment);

    /// Closes the file and goes back to waiting. Without an open file it changes nothing.
    void cleanup();

    QString logFilePath() const;
    qint64 environment() const;

private:
    static constexpr qint64 kUnknownEnvironment = -1;

    mutable std::mutex mutex_;
    QFile handle_;
    qint64 environment_ = kUnknownEnvironment;
    QString cacheLog_;
};

} // namespace kestova
