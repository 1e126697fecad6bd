#pragma once

#include "kestova/export.h"

#include <QString>

namespace kestova {

/// Names the folder that holds "KestovaKit.bundle" and the other resource bundles. Without this
/// call they are looked for beside the program, then where the installation put them beside the
/// library, then in `../share/kestova` from the program.
KESTOVA_EXPORT void setResourceFolder(const QString& path);

} // namespace kestova
