#pragma once

#include "kestova/export.h"

#include <QString>
#include <QVariantMap>

namespace kestova {

class KESTOVA_EXPORT KestovaSdk {
public:
    KestovaSdk() = delete;

    /// Call before the first session.
    static void init();

    /// For a host that starts identity sessions itself; an orchestrated run takes all three from
    /// its configuration. `headConfig` holds "AppId", "workspaceId" and, as a dictionary of further
    /// HTTP headers, "bizParamHeader".
    static void setGateway(const QString& url, const QVariantMap& headConfig,
                           const QString& merchantId = {});
};

} // namespace kestova
