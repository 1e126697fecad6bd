#pragma once

#include "kestova/js_api_handler.h"
#include "platform/runtime/lifetime.h"

#include <QHash>
#include <QString>

namespace kestova {

/// Knows which handler class serves which API name. Safe on any thread.
class KSVJsApiManager {
public:
    /// Adds the "jsapis" of the bundle's "Config.plist"; a later entry replaces an earlier one.
    void registerJsApiBundle(const QString& bundleName);

    /// A call that reaches no handler is answered with an empty dictionary.
    void handleJsApi(const QString& api, const QVariantMap& data, const QVariantMap& context,
                     const JsApiCallback& completionCallback) const;

private:
    std::shared_ptr<KSVJsApiHandler> makeHandler(const QString& api) const;

    Guarded<QHash<QString, QString>> jsApiRouter_;
};

} // namespace kestova
