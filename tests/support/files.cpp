#include "support/files.h"

#include "platform/storage/files.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace kestova::test {

QString writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    EXPECT_TRUE(writeFileAtomically(path, bytes)) << path;
    return path;
}

std::optional<QByteArray> runTool(const QString& program, const QStringList& arguments,
                                  const QByteArray& input, const QString& folder) {
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.start(program, arguments);
    tool.write(input);
    tool.closeWriteChannel();
    const bool succeeded = tool.waitForFinished(-1) && tool.exitStatus() == QProcess::NormalExit &&
                           tool.exitCode() == 0;
    return succeeded ? std::optional(tool.readAllStandardOutput()) : std::nullopt;
}

} // namespace kestova::test
