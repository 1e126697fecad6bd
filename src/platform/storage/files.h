#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestova {

/// Absent when the file cannot be read to its end.
std::optional<QByteArray> readFile(const QString& path);

/// Replaces the file in one step, or leaves it as it was. Only its owner can read the new file.
bool writeFileAtomically(const QString& path, const QByteArray& bytes);

/// Joins two paths as text. Unlike QDir::filePath, it keeps `folder` when `name` starts with "/".
QString joinPath(const QString& folder, const QString& name);

/// Joins a name that comes from outside. Absent when the result would not lie below `folder`.
std::optional<QString> pathInside(const QString& folder, const QString& name);

} // namespace kestova
