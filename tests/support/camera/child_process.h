#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace kestova::test {

/// A program that a test runs beside it, its output discarded and its errors on the test's own.
/// It is killed when the thread that started it ends, so a test that crashes takes it along.
///
/// Started through `posix_spawn`, not QProcess: Qt starts a child in the parent's memory, and the
/// child's calls then corrupt what ThreadSanitizer knows of the starting thread, which from then
/// on appears to take no lock at all.
class ChildProcess {
public:
    ChildProcess() = default;
    /// Ends it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// False, with a warning, when the program cannot be run.
    [[nodiscard]] bool start(const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& environment);

    /// Asks it to end, and kills it if it does not within a few seconds. Waits for it either way.
    void end();

    bool isRunning() const { return pid_ > 0; }
    /// 0 when it is not running.
    pid_t processId() const { return pid_; }

private:
    bool hasEnded(int waitFlags);

    pid_t pid_ = 0;
};

} // namespace kestova::test
