#pragma once

#include <QString>

namespace kestova {

/// The text for `key` in the file `table` + ".strings" of a bundle's folder, or the key itself when
/// the table is missing, damaged or without it.
///
/// A table is UTF-8, or UTF-16 with a byte order mark, and holds lines of the form
/// `"key" = "text";` with C comments and backslash escapes.
QString localizedString(const QString& bundlePath, const QString& table, const QString& key);

} // namespace kestova
