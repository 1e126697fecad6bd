#pragma once

#include "kestova/export.h"
#include "kestova/view_controller.h"
#include "kestova/web.h"

#include <QString>
#include <QVariantMap>

#include <memory>

namespace kestova {

/// Opens pages in the look of the theme.
class KESTOVA_EXPORT KSVWebContainer {
public:
    KSVWebContainer() = delete;

    /// A page for the caller to push; null unless `url` names a server or a local file. The members
    /// of `withConfig`, listed in "kestova/web.h", win over the theme's. Any thread.
    static std::shared_ptr<ViewController> openURL(const QString& url,
                                                   const QVariantMap& withConfig = {});

    /// Called at the end of every run. The container keeps nothing that belongs to one.
    static void cleanup() {}
};

} // namespace kestova
