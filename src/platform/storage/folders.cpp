/*
 * Works out the three storage folders and creates them on demand. StorageRoot, when not empty,
 * replaces the XDG location for all of them, and it is read anew on each call.
 */
#include "platform/storage/folders.h"

#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/storage/files.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace kestova {
namespace {

struct StorageRoot : Guarded<QString> {};

QString privateFolder(QStandardPaths::StandardLocation location, const QString& name) {
    QString root = immortal<StorageRoot>().get();
    if (root.isEmpty()) {
        root = joinPath(QStandardPaths::writableLocation(location), u"kestova"_s);
    }
    QString path = joinPath(root, name);
    // mkpath() makes the parents with default permissions, and only the last folder is restricted
    // to its owner. An existing folder keeps its permissions. The path is returned even if
    // creation fails.
    if (!QFileInfo::exists(path) && QDir().mkpath(root)) {
        QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return path;
}

} // namespace

QString libraryFolder() {
    return privateFolder(QStandardPaths::AppDataLocation, u"Library"_s);
}

QString documentsFolder() {
    return privateFolder(QStandardPaths::AppDataLocation, u"Documents"_s);
}

QString cachesFolder() {
    return privateFolder(QStandardPaths::CacheLocation, u"Caches"_s);
}

void setStorageRoot(const QString& path) {
    immortal<StorageRoot>().set(path);
}

} // namespace kestova
