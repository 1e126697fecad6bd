#pragma once

#include <QString>
#include <QStringList>

namespace kestova {

/// The hardware identifier, such as "x86_64".
QString machineModel();

/// The version of the operating system's release, such as "12".
QString systemVersion();

qint64 physicalMemoryBytes();

/// The user's languages, best first, as tags such as "en-US". Never empty.
QStringList preferredLanguages();

/// A random UUID in upper case, with dashes and without braces.
QString makeUuid();

} // namespace kestova
