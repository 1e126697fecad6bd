/*
 * Reads and replaces whole files, and joins paths as text without looking at the disk.
 */
#include "platform/storage/files.h"

#include "platform/runtime/literals.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace kestova {

std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got before an error, so the error state decides. An empty file
    // gives empty bytes, not an absent value.
    return file.error() == QFileDevice::NoError ? std::optional(bytes) : std::nullopt;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // The permissions are set before the first byte is written. If a step fails, commit() is not
    // reached and the old file stays.
    return file.open(QIODevice::WriteOnly) &&
           file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
           file.write(bytes) == bytes.size() && file.commit();
}

QString joinPath(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') || name.startsWith(u'/') ? folder + name : folder + u'/' + name;
}

std::optional<QString> pathInside(const QString& folder, const QString& name) {
    // The prefix makes a rooted name relative: "/a" becomes "a". Cleaning then exposes climbing
    // names, as "a/../../b" becomes "../b".
    const QString relative = QDir::cleanPath("./"_L1 + name);
    const bool leaves = relative == ".."_L1 || relative.startsWith("../"_L1);
    if (leaves || relative == "."_L1 || name.contains(QChar::Null)) {
        return std::nullopt;
    }
    return joinPath(folder, relative);
}

} // namespace kestova
