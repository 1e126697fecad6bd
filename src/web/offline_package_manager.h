#pragma once

#include "platform/runtime/lifetime.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace kestova {

/// Maps page addresses to the files of a package on disk. Safe on any thread.
class KSVOfflinePackageManager {
public:
    /// Reads "OfflinePackage.json". Without its "url-prefix" no address is ever mapped.
    void install();

    QString packagePath() const { return packagePath_.get(); }
    void changeOfflinePath(const QString& folder) { packagePath_.set(folder); }

    /// The package's file of the same name, with the address's query. Only pages are mapped, and
    /// the address's folders do not count.
    std::optional<QUrl> createUrlFor(const QString& address) const;

private:
    Guarded<QString> urlPrefix_;
    Guarded<QString> packagePath_;
};

} // namespace kestova
