#pragma once

#include "platform/runtime/lifetime.h"
#include "web/bridge/js_api_manager.h"
#include "web/bridge/js_bridge.h"
#include "web/offline_package_manager.h"
#include "web/web_view_controller.h"

#include <QHash>

#include <atomic>
#include <memory>
#include <vector>

namespace kestova {

/// The web container's entry: it makes pages, and leads their calls to the handlers. Chromium is
/// not started before the service is. Safe on any thread.
class KSVWebService : public KSVJsBridgeDelegate,
                      public KSVWebViewControllerDelegate,
                      public std::enable_shared_from_this<KSVWebService> {
public:
    static std::shared_ptr<KSVWebService> sharedInstance();

    /// Forgets this service. Pages that it made lose their bridge.
    void cleanup();

    /// The first page does this by itself.
    void startService();

    /// Reads `kKSVOffDisableKey`, which cannot be taken back.
    void setConfig(const QVariantMap& config);

    void registerJsApi(const QString& bundleName);

    /// A page for the caller to show; null without an address. Each page inherits whatever an
    /// earlier configuration set and `config` does not: pages that are pushed by pages rely on it.
    std::shared_ptr<KSVWebViewController> viewControllerWithConfig(const QVariantMap& config);

    /// Cuts off the pages that were popped and are still acting on it. Main thread only.
    void silencePoppedPages();

    void handleJsApi(const QString& api, const QVariantMap& data, const QVariantMap& context,
                     const JsApiCallback& completionCallback) override;
    std::shared_ptr<KSVWebViewController> viewControllerForUniqueId(
        const QString& uniqueId) const override;
    void registerActive(const std::shared_ptr<KSVWebViewController>& page) override;
    void unregisterActive(const KSVWebViewController& page) override;
    void registerPopped(const std::shared_ptr<KSVWebViewController>& page) override;

private:
    std::shared_ptr<KSVWebViewController> makePage(const QVariantMap& config);
    QUrl resolve(const QString& address) const;
    void grantFileAccess(WebView& webView, const QString& file) const;

    const std::shared_ptr<KSVJsBridge> jsBridge_ = std::make_shared<KSVJsBridge>();
    KSVJsApiManager jsApiManager_;
    Guarded<QHash<QString, std::weak_ptr<KSVWebViewController>>> activeViewControllerMap_;
    KSVOfflinePackageManager offlinePackageManager_;
    std::atomic<bool> disableOfflinePackage_ = false;

    // Main thread.
    bool started_ = false;
    QVariantMap globalConfig_;
    std::vector<std::weak_ptr<KSVWebViewController>> poppedPages_;
};

} // namespace kestova
