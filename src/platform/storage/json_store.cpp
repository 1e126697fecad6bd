/*
 * Keeps key and value pairs in one JSON file, without a cache: a look-up parses the file, and a
 * change reads it, edits the map and replaces the file.
 */
#include "platform/storage/json_store.h"

#include "platform/runtime/codecs/json.h"
#include "platform/runtime/literals.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"

#include <QFile>

#include <mutex>

namespace kestova {
namespace {

// Shared by all stores, since several JsonStore objects can name the same file. It covers the
// whole read, edit and write, so no change overwrites another made in between.
constinit std::mutex changeMutex;

/// Absent when the file holds something that a change would destroy and cannot be set aside.
std::optional<QVariantMap> entriesToChange(const QString& path) {
    if (!QFile::exists(path)) {
        return QVariantMap();
    }
    const auto bytes = readFile(path);
    if (!bytes) {
        return std::nullopt;
    }
    if (auto entries = parseJsonObject(*bytes)) {
        return entries;
    }
    // This writes a copy, so the damaged file stays in place until the changed entries replace it.
    // An earlier copy is overwritten.
    const bool isSetAside = writeFileAtomically(path + ".corrupt"_L1, *bytes);
    return isSetAside ? std::optional(QVariantMap()) : std::nullopt;
}

} // namespace

JsonStore::JsonStore(QString fileName) : fileName_(std::move(fileName)) {}

QVariant JsonStore::value(const QString& key) const {
    // No lock is needed: the file is replaced in one step, so a reader meets either the old or the
    // new content.
    const auto entries = parseJsonObject(readFile(path()).value_or(QByteArray()));
    return entries ? entries->value(key) : QVariant();
}

bool JsonStore::setValue(const QString& key, const QVariant& value) const {
    const std::lock_guard lock(changeMutex);
    const QString file = path();
    auto entries = entriesToChange(file);
    if (!entries) {
        return false;
    }
    if (value.isValid()) {
        entries->insert(key, value);
    } else {
        entries->remove(key);
    }
    const auto json = toJson(*entries);
    return json && writeFileAtomically(file, *json);
}

QString JsonStore::path() const {
    return joinPath(libraryFolder(), fileName_);
}

} // namespace kestova
