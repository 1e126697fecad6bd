#pragma once

#include "kestova/export.h"

#include <QString>

namespace kestova {

/// Names the folder that holds "KestovaKit.bundle" and the other resource bundles. Without this
/// call they are looked for beside the program, then in `../share/kestova` from there.
KESTOVA_EXPORT void setResourceFolder(const QString& path);

} // namespace kestova
