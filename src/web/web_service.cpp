#include "web/web_service.h"

#include "kestova/web.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"
#include "platform/storage/user_defaults.h"
#include "web/handlers/register_classes.h"
#include "web/user_agent.h"
#include "web/utils.h"

namespace kestova {
namespace {

struct SharedService : Guarded<std::shared_ptr<KSVWebService>> {};

/// Empty unless `address` names a server or a local file.
QUrl pageUrl(const QString& address) {
    const QUrl url = address.startsWith(u'/') ? QUrl::fromLocalFile(address) : QUrl(address);
    const bool isRemote =
        (url.scheme() == "http"_L1 || url.scheme() == "https"_L1) && !url.host().isEmpty();
    return url.isValid() && (isRemote || url.isLocalFile()) ? url : QUrl();
}

} // namespace

std::shared_ptr<KSVWebService> KSVWebService::sharedInstance() {
    return immortal<SharedService>().with([](std::shared_ptr<KSVWebService>& service) {
        if (!service) {
            service = std::make_shared<KSVWebService>();
            service->jsBridge_->setJsBridgeDelegate(service);
        }
        return service;
    });
}

void KSVWebService::cleanup() {
    immortal<SharedService>().set(nullptr);
}

void KSVWebService::startService() {
    KSVUtils::KSVMainThread([this] {
        started_ = true;
        qCDebug(webLog, "rewrite user agent");
        UserDefaults::registerDefault(kUserAgentKey,
                                      u"%1 AppContainer/"_s.arg(KSVUserAgent::defaultUserAgent()));
        qCDebug(webLog, "register jsapi");
        web::registerClasses();
        registerJsApi(kPageShellBundleName);
        qCDebug(webLog, "install offline package");
        offlinePackageManager_.install();
        qCDebug(webLog, "WebService started");
    });
}

void KSVWebService::setConfig(const QVariantMap& config) {
    if (boolValue(config.value(kKSVOffDisableKey))) {
        disableOfflinePackage_ = true;
    }
}

void KSVWebService::registerJsApi(const QString& bundleName) {
    jsApiManager_.registerJsApiBundle(bundleName);
}

std::shared_ptr<KSVWebViewController> KSVWebService::viewControllerWithConfig(
    const QVariantMap& config) {
    std::shared_ptr<KSVWebViewController> page;
    KSVUtils::KSVMainThread([&] { page = makePage(config); });
    return page;
}

std::shared_ptr<KSVWebViewController> KSVWebService::makePage(const QVariantMap& config) {
    if (!started_) {
        startService();
    }
    const auto address = textValue(config.value(kKSVURLKey));
    if (!address) {
        qCWarning(webLog, "URL must be set");
        return nullptr;
    }
    if (const auto folder = textValue(config.value(KKSVH5OfflinePackagePath))) {
        offlinePackageManager_.changeOfflinePath(*folder);
    }
    globalConfig_.insert(config);

    const auto page = std::make_shared<KSVWebViewController>();
    page->setWebViewControllerDelegate(weak_from_this());
    page->setConfig(globalConfig_);
    page->setUrl(resolve(*address));
    page->loadContentView(jsBridge_);
    if (page->url().isLocalFile()) {
        grantFileAccess(*page->contentView(), page->url().toLocalFile());
    }
    qCDebug(webLog, "[PSL]view controller created:%s", qUtf8Printable(page->uniqueId()));
    return page;
}

QUrl KSVWebService::resolve(const QString& address) const {
    if (disableOfflinePackage_) {
        return pageUrl(address);
    }
    const auto local = offlinePackageManager_.createUrlFor(address);
    qCDebug(webLog, "[PSL]load url locally:%s", qUtf8Printable(local.value_or(QUrl()).toString()));
    return local ? *local : pageUrl(address);
}

void KSVWebService::grantFileAccess(WebView& webView, const QString& file) const {
    // A page of the package needs its scripts and pictures. Any other reads only itself.
    webView.allowReadAccessTo(offlinePackageManager_.packagePath());
    if (!webView.mayRead(file)) {
        webView.allowReadAccessTo(file);
    }
}

void KSVWebService::handleJsApi(const QString& api, const QVariantMap& data,
                                const QVariantMap& context,
                                const JsApiCallback& completionCallback) {
    jsApiManager_.handleJsApi(api, data, context, completionCallback);
}

std::shared_ptr<KSVWebViewController> KSVWebService::viewControllerForUniqueId(
    const QString& uniqueId) const {
    return activeViewControllerMap_.get().value(uniqueId).lock();
}

void KSVWebService::registerActive(const std::shared_ptr<KSVWebViewController>& page) {
    if (!page->uniqueId().isEmpty()) {
        activeViewControllerMap_.with([&](auto& pages) { pages.insert(page->uniqueId(), page); });
    }
}

void KSVWebService::registerPopped(const std::shared_ptr<KSVWebViewController>& page) {
    std::erase_if(poppedPages_, [](const auto& popped) { return popped.expired(); });
    poppedPages_.push_back(page);
}

void KSVWebService::silencePoppedPages() {
    for (const auto& popped : std::exchange(poppedPages_, {})) {
        if (const auto page = popped.lock()) {
            page->silence();
        }
    }
}

void KSVWebService::unregisterActive(const KSVWebViewController& page) {
    activeViewControllerMap_.with([&](auto& pages) { pages.remove(page.uniqueId()); });
}

} // namespace kestova
