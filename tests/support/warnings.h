#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QtMessageHandler>

namespace kestova::test {

/// While it lives, keeps the warnings of one logging category, from any thread, and lets the
/// others through.
class CapturedWarnings {
public:
    explicit CapturedWarnings(const char* category);
    ~CapturedWarnings();

    CapturedWarnings(const CapturedWarnings&) = delete;
    CapturedWarnings& operator=(const CapturedWarnings&) = delete;

    /// Takes those that came since the last call.
    QStringList take();

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& message);

    const QByteArray category_;
    QtMessageHandler previous_;
    QMutex mutex_;
    QStringList lines_;
};

} // namespace kestova::test
