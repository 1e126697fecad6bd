#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestova::test {

/// Writes a file, and the folders above it, and returns its path.
QString writeFile(const QString& path, const QByteArray& bytes);

/// Runs a command-line tool as an independent witness. Its standard output, or absent if it failed.
std::optional<QByteArray> runTool(const QString& program, const QStringList& arguments,
                                  const QByteArray& input = {}, const QString& folder = {});

} // namespace kestova::test
