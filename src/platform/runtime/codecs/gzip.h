#pragma once

#include <QByteArray>

#include <optional>

namespace kestova {

std::optional<QByteArray> gzip(const QByteArray& bytes);

/// Whether `bytes` start as a gzip stream does.
bool isGzip(const QByteArray& bytes);

/// Absent for a damaged or unfinished stream, and for one that inflates to more than `limit` bytes.
std::optional<QByteArray> gunzip(const QByteArray& bytes, qsizetype limit = 64 * 1024 * 1024);

} // namespace kestova
