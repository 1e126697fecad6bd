#include "support/temporary_resources.h"

#include "kestova/resources.h"
#include "platform/storage/bundle.h"
#include "support/files.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace kestova::test {
namespace {

/// Links what `from` holds into `to`, except the files of `files`, which it writes there instead.
/// A folder with such a file inside is made anew, and its other entries are linked.
void mirror(const QString& from, const QString& to, const std::map<QString, QByteArray>& files,
            const QString& prefix) {
    for (const QString& entry : QDir(from).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString path = prefix + entry;
        const bool isChanged = files.contains(path);
        const bool holdsChanges = std::ranges::any_of(
            files, [&](const auto& file) { return file.first.startsWith(path + u'/'); });
        if (holdsChanges) {
            QDir(to).mkpath(entry);
            mirror(QDir(from).filePath(entry), QDir(to).filePath(entry), files, path + u'/');
        } else if (!isChanged) {
            QFile::link(QDir(from).filePath(entry), QDir(to).filePath(entry));
        }
    }
}

} // namespace

TemporaryResources::TemporaryResources(const std::map<QString, QByteArray>& files)
    : shipped_(MainBundle::path()) {
    mirror(shipped_, folder_.path(), files, {});
    for (const auto& [path, bytes] : files) {
        writeFile(folder_.filePath(path), bytes);
    }
    setResourceFolder(folder_.path());
}

TemporaryResources::~TemporaryResources() {
    setResourceFolder(shipped_);
}

} // namespace kestova::test
