/*
 * Writes test files, and runs command-line tools whose input and output pass through files in a
 * temporary folder instead of pipes. The input is written whole before the tool is spawned, and
 * the output is read only after the tool has been reaped, so neither side can block on a full
 * pipe.
 */
#include "support/files.h"

#include "platform/storage/files.h"

#include <QDir>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace kestova::test {

QString writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    EXPECT_TRUE(writeFileAtomically(path, bytes)) << path;
    return path;
}

// Without QProcess: ThreadSanitizer no longer sees the locks of a thread from which Qt has forked.
std::optional<QByteArray> runTool(const QString& program, const QStringList& arguments,
                                  const QByteArray& input, const QString& folder) {
    const QTemporaryDir streams;
    const QByteArray inputPath = writeFile(streams.filePath("input"), input).toLocal8Bit();
    // Created empty beforehand, because the spawn opens it with O_WRONLY alone, which does not
    // create a file.
    const QByteArray outputPath = writeFile(streams.filePath("output"), {}).toLocal8Bit();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inputPath.data(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.data(), O_WRONLY, 0);
    if (!folder.isEmpty()) {
        posix_spawn_file_actions_addchdir_np(&actions, qPrintable(folder));
    }

    QByteArrayList words;
    std::vector<char*> argv;
    for (const QString& word : QStringList(program) + arguments) {
        // The pointer stays good while `words` grows: the list moves its byte arrays, not their
        // heap buffers.
        argv.push_back(words.emplace_back(word.toLocal8Bit()).data());
    }
    argv.push_back(nullptr);

    pid_t tool = 0;
    // Stays -1 when the spawn fails, so a tool that never ran counts as failed, like one that
    // exits with another code than 0.
    int status = -1;
    if (posix_spawnp(&tool, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        TEMP_FAILURE_RETRY(waitpid(tool, &status, 0));
    }
    posix_spawn_file_actions_destroy(&actions);
    return status == 0 ? readFile(streams.filePath("output")) : std::nullopt;
}

} // namespace kestova::test
