#include "platform/runtime/system_info.h"

#include "platform/runtime/literals.h"

#include <QLocale>
#include <QSysInfo>
#include <QUuid>

#include <sys/utsname.h>
#include <unistd.h>

namespace kestova {

QString machineModel() {
    utsname system{};
    return uname(&system) == 0 ? QString::fromUtf8(system.machine) : QString();
}

QString systemVersion() {
    // Rolling releases have no version of their own.
    const QString version = QSysInfo::productVersion();
    return version == "unknown"_L1 ? QSysInfo::kernelVersion() : version;
}

qint64 physicalMemoryBytes() {
    return qint64{sysconf(_SC_PHYS_PAGES)} * sysconf(_SC_PAGESIZE);
}

QStringList preferredLanguages() {
    // Qt may put the bare language before the tag that names the region.
    QStringList languages{QLocale().name().replace(u'_', u'-')};
    languages.append(QLocale().uiLanguages());
    languages.removeDuplicates();
    languages.removeAll("C"_L1);
    return languages.isEmpty() ? QStringList{u"en"_s} : languages;
}

QString makeUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace kestova
