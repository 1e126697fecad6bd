#include "platform/storage/bundle.h"

#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/storage/files.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace kestova {
namespace {

constexpr QLatin1StringView kBundleSuffix{".bundle"};

struct ResourceFolder : Guarded<QString> {};

QString defaultResourceFolder() {
    const QDir program(QCoreApplication::applicationDirPath());
    const bool hasBundles = !program.entryList({u'*' + kBundleSuffix}, QDir::Dirs).isEmpty();
    return hasBundles ? program.path() : QDir::cleanPath(program.filePath(u"../share/kestova"_s));
}

} // namespace

void setResourceFolder(const QString& path) {
    immortal<ResourceFolder>().set(path.isEmpty() ? path : QDir(path).absolutePath());
}

QString MainBundle::path() {
    return immortal<ResourceFolder>().with([](QString& folder) {
        if (folder.isEmpty()) {
            folder = defaultResourceFolder();
        }
        return folder;
    });
}

QString MainBundle::resourcePath(const QString& relativePath) {
    return joinPath(path(), relativePath);
}

std::optional<QString> MainBundle::findBundle(const QString& name) {
    const auto folder = pathInside(path(), name + kBundleSuffix);
    return folder && QFileInfo(*folder).isDir() ? folder : std::nullopt;
}

QString MainBundle::identifier() {
    QStringList labels = QCoreApplication::organizationDomain().split(u'.', Qt::SkipEmptyParts);
    std::reverse(labels.begin(), labels.end());
    labels.append(name());
    return labels.join(u'.');
}

QString MainBundle::name() {
    return QCoreApplication::applicationName();
}

QString MainBundle::version() {
    return QCoreApplication::applicationVersion();
}

} // namespace kestova
