#pragma once

#include <QString>

namespace kestova {

// The host application's own folders for what Kestova stores, below the user's XDG folders. Each is
// created when missing, for its owner only.

QString libraryFolder();
QString documentsFolder();
QString cachesFolder();

/// Moves all three below `path`; the empty text brings the XDG folders back.
void setStorageRoot(const QString& path);

} // namespace kestova
