#include "web/bridge/js_api_manager.h"

#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"
#include "platform/storage/property_list.h"
#include "web/utils.h"

namespace kestova {

void KSVJsApiManager::registerJsApiBundle(const QString& bundleName) {
    const QVariantMap registry =
        readPropertyList(MainBundle::resourcePath(joinPath(bundleName, u"Config.plist"_s)))
            .value_or(QVariantMap());
    for (const QVariant& element : registry.value(u"jsapis"_s).toList()) {
        const QVariantMap entry = element.toMap();
        const auto api = textValue(entry.value(u"jsApi"_s));
        const auto className = textValue(entry.value(u"name"_s));
        if (api && className) {
            jsApiRouter_.with([&](auto& router) { router.insert(*api, *className); });
            qCDebug(webLog, "register jsapi:%s, handler:%s", qUtf8Printable(*api),
                    qUtf8Printable(*className));
        }
    }
}

void KSVJsApiManager::handleJsApi(const QString& api, const QVariantMap& data,
                                  const QVariantMap& context,
                                  const JsApiCallback& completionCallback) const {
    if (const auto handler = makeHandler(api)) {
        handler->handle(data, context, completionCallback);
    } else {
        completionCallback(QVariantMap());
    }
}

std::shared_ptr<KSVJsApiHandler> KSVJsApiManager::makeHandler(const QString& api) const {
    if (api.isEmpty()) {
        qCDebug(webLog, "jsapi is empty");
        return nullptr;
    }
    const QHash<QString, QString> router = jsApiRouter_.get();
    if (!router.contains(api)) {
        qCDebug(webLog, "unregistered jsapi:%s", qUtf8Printable(api));
        return nullptr;
    }
    if (!ClassRegistry::contains(router[api])) {
        qCWarning(webLog, "fail to reflect handler class");
        return nullptr;
    }
    auto handler = JsApiHandlerClasses::create(router[api]);
    if (!handler) {
        qCWarning(
            webLog,
            "fail to reflect handler class or handler class does not comply handler protocol");
    }
    return handler;
}

} // namespace kestova
