#include "web/offline_package_manager.h"

#include "platform/runtime/codecs/json.h"
#include "platform/runtime/literals.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"
#include "web/utils.h"

#include <QFileInfo>

namespace kestova {

void KSVOfflinePackageManager::install() {
    const auto description = parseJsonObject(
        readFile(pageShellResource(u"OfflinePackage.json"_s)).value_or(QByteArray()));
    if (!description) {
        return;
    }
    urlPrefix_.set(description->value(u"url-prefix"_s).toString());
    packagePath_.set(
        MainBundle::resourcePath(joinPath(description->value(u"bundle-name"_s).toString(),
                                          description->value(u"package-name"_s).toString())));
}

std::optional<QUrl> KSVOfflinePackageManager::createUrlFor(const QString& address) const {
    const QString prefix = urlPrefix_.get();
    const QUrl remote(address);
    if (prefix.isEmpty() || !address.startsWith(prefix) || !remote.fileName().contains("htm"_L1)) {
        return std::nullopt;
    }
    const auto file = pathInside(packagePath(), remote.fileName());
    if (!file || !QFileInfo::exists(*file)) {
        return std::nullopt;
    }
    QUrl local = QUrl::fromLocalFile(*file);
    if (remote.hasQuery()) {
        local.setQuery(remote.query(QUrl::FullyEncoded));
    }
    return local;
}

} // namespace kestova
