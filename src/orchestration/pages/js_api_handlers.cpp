#include "orchestration/pages/js_api_handlers.h"

#include "build_settings.h"
#include "orchestration/pages/page_call.h"
#include "platform/runtime/http_client.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "web/utils.h"

#include <QDir>

#include <mutex>

namespace kestova {
namespace {

constexpr QLatin1StringView kDemoAppPrefix{"com.kestova.atoll"};

QVariantMap forwardedContext(const QVariantMap& context) {
    const QVariant page = context.value(kKSVViewControllerKey);
    return page.isValid() ? QVariantMap{{kKSVCurrentViewControllerKey, page}} : QVariantMap();
}

void noteMissingPage(const QVariantMap& data, const QVariantMap& context) {
    if (!callingPage(context)) {
        qCDebug(webLog, "jsapi:%s,viewcontroller nil", qUtf8Printable(actionOf(data)));
    }
}

} // namespace

void KSVFoundationJsApiHandler::handle(const QVariantMap& data, const QVariantMap& context,
                                       const JsApiCallback& callback) {
    if (!callingPage(context)) {
        qCDebug(webLog, "viewcontroller nil");
    }
    KSVTesselFoundation::sharedInstance().handler(data, forwardedContext(context), callback);
}

void KSVIdentityJsApiHandler::handle(const QVariantMap& data, const QVariantMap& context,
                                     const JsApiCallback& callback) {
    noteMissingPage(data, context);
    KSVTesselFacade::sharedInstance().handler(data, forwardedContext(context), callback);
}

void KSVFacadeJsApiHandler::handle(const QVariantMap& data, const QVariantMap& context,
                                   const JsApiCallback& callback) {
    downloadMosaicFile([data, context, callback](bool, const std::optional<QString>& theme) {
        noteMissingPage(data, context);
        QVariantMap bizConfig = bizConfigOfPage(data.value("bizConfig"_L1), context);
        insertIfPresent(bizConfig, kKSVMosaicConfigKey, theme);
        bizConfig.insert(kKSVCustomHeaderKey,
                         QVariantMap{{u"test-custom-header"_s,
                                      u"This is KESTOVA Demo App to SaaS Server request."_s}});

        const auto reply = [callback](const KSVResponse&) { callback(QVariantMap()); };
        KSVFacade::sharedInstance().startWithRequest({textMember(data, "ksvConfig"_L1), bizConfig},
                                                     reply, reply);
    });
}

void KSVFacadeJsApiHandler::downloadMosaicFile(const ThemeCompletion& callback) {
    if (!MainBundle::identifier().startsWith(kDemoAppPrefix)) {
        return callback(true, std::nullopt);
    }
    sendHttpRequest(
        {.url = QString::fromUtf8(build::kThemeUrl)}, [callback](const HttpReply& reply) {
            const bool isOk = !reply.error && reply.status == HttpReply::kStatusOk;
            const auto path = isOk ? writeToFile(reply.body, u"mosaic_latest.zip"_s) : std::nullopt;
            runOnMain([&] { callback(true, path); });
        });
}

std::optional<QString> KSVFacadeJsApiHandler::writeToFile(const QByteArray& bytes,
                                                          const QString& withName) {
    const QString folder = joinPath(documentsFolder(), u"kestovakit_mosaic"_s);
    const QString path = joinPath(folder, withName);
    return QDir().mkpath(folder) && writeFileAtomically(path, bytes) ? std::optional(path)
                                                                     : std::nullopt;
}

void orchestration::registerClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        JsApiHandlerClasses::add<KSVFacadeJsApiHandler>(u"KSVFacadeJsApiHandler"_s);
        JsApiHandlerClasses::add<KSVFoundationJsApiHandler>(u"KSVFoundationJsApiHandler"_s);
        JsApiHandlerClasses::add<KSVIdentityJsApiHandler>(u"KSVIdentityJsApiHandler"_s);
    });
}

} // namespace kestova
