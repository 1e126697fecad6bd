#pragma once

#include "kestova/js_api_handler.h"
#include "web/web_view.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace kestova {

class KSVWebViewController;

class KSVJsBridgeDelegate {
public:
    virtual ~KSVJsBridgeDelegate() = default;

    /// `api` is empty for a page's answer to an event.
    virtual void handleJsApi(const QString& api, const QVariantMap& data,
                             const QVariantMap& context,
                             const JsApiCallback& completionCallback) = 0;

    /// Null unless a page with that id is on show.
    virtual std::shared_ptr<KSVWebViewController> viewControllerForUniqueId(
        const QString& uniqueId) const = 0;
};

/// The native half of the JS bridge; bridge.js is the page's. A page queues its calls and signals;
/// this fetches the queue, has each call handled and writes the replies back. One object serves all
/// pages, on the main thread.
class KSVJsBridge : public WebNavigationDelegate, public std::enable_shared_from_this<KSVJsBridge> {
public:
    void setJsBridgeDelegate(std::weak_ptr<KSVJsBridgeDelegate> delegate);

    bool decidePolicyForNavigationAction(WebView& webView, const QUrl& url) override;
    void didFinishNavigation(WebView& webView) override;
    void didWriteToConsole(WebView& webView, const QString& line) override;

    static void injectJS(WebView& webView);
    void handleHasNewMessage(WebView& webView);

    /// Every page is trusted alike, whatever its `url`.
    void handleMessageQueue(const QString& queue, const QString& url, WebView& webView);

    /// Any thread. A message for a view that is gone, or one that is not JSON, is dropped.
    static void dispatchMessage(const QVariantMap& message, const QPointer<WebView>& webView);

    /// Raises the DOM event `name` in the page. `data` may be invalid.
    static void dispatchEvent(const QString& name, const QVariant& data, WebView& webView);

    static std::optional<QString> serialize(const QVariant& object);
    /// Absent unless `text` is a JSON array.
    static std::optional<QVariantList> deserialize(const QString& text);

    /// The page controller raises "back" itself.
    void sendBackEvent() {}

private:
    void route(const QVariantMap& message, WebView& webView);

    std::weak_ptr<KSVJsBridgeDelegate> jsBridgeDelegate_;
};

} // namespace kestova
