#include "web/bridge/js_bridge.h"

#include "platform/runtime/codecs/base64.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"
#include "web/bridge/bridge_script.h"
#include "web/browser.h"
#include "web/utils.h"
#include "web/web_view_controller.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kSignalHost{"dispatch_message"};
constexpr QLatin1StringView kCallLogPrefix{"bridge.call: "};

constexpr QLatin1StringView kHandlerNameKey{"handlerName"};
constexpr QLatin1StringView kDataKey{"data"};
constexpr QLatin1StringView kCallbackIdKey{"callbackId"};
constexpr QLatin1StringView kMessageTypeKey{"msgType"};
constexpr QLatin1StringView kResponseIdKey{"responseId"};
constexpr QLatin1StringView kResponseDataKey{"responseData"};
constexpr QLatin1StringView kKeepCallbackKey{"keepCallback"};

QString escapedForScript(QString text) {
    return text.replace(u'\\', R"(\\)"_L1)
        .replace(u'"', R"(\")"_L1)
        .replace(u'\'', R"(\')"_L1)
        .replace(u'\n', R"(\n)"_L1)
        .replace(u'\r', R"(\r)"_L1)
        .replace(u'\f', R"(\f)"_L1);
}

QVariantMap replyMessage(const QVariant& callbackId, const QVariant& result) {
    QVariantMap message{{kResponseIdKey, callbackId}};
    if (auto dictionary = dictionaryValue(result);
        dictionary && dictionary->contains(kKeepCallbackKey)) {
        message.insert(kKeepCallbackKey, dictionary->take(kKeepCallbackKey));
        message.insert(kResponseDataKey, *dictionary);
    } else if (result.isValid()) {
        message.insert(kResponseDataKey, result);
    }
    return message;
}

JsApiCallback replyFunction(const QVariant& callbackId, const QPointer<WebView>& webView) {
    return [callbackId, webView](const QVariant& result) {
        if (callbackId.isValid()) {
            KSVJsBridge::dispatchMessage(replyMessage(callbackId, result), webView);
        }
    };
}

} // namespace

void KSVJsBridge::setJsBridgeDelegate(std::weak_ptr<KSVJsBridgeDelegate> delegate) {
    jsBridgeDelegate_ = std::move(delegate);
}

bool KSVJsBridge::decidePolicyForNavigationAction(WebView& webView, const QUrl& url) {
    qCDebug(webLog, "load wk request %s %s", qUtf8Printable(url.scheme()),
            qUtf8Printable(url.toDisplayString()));
    if (url.toString() == "about:blank"_L1) {
        qCDebug(webLog, "invalid url request");
        return false;
    }
    if (url.scheme() != kBridgeScheme) {
        return true;
    }
    if (url.host() == kSignalHost) {
        handleHasNewMessage(webView);
    }
    return false;
}

void KSVJsBridge::didFinishNavigation(WebView& webView) {
    injectJS(webView);
    qCDebug(webLog, "Finish initializing!");
    qCDebug(webLog, "[PSL]webview finish loading:%s", qUtf8Printable(webView.uniqueId()));
}

void KSVJsBridge::didWriteToConsole(WebView& webView, const QString& line) {
    // Chromium drops a frame's navigations beyond 200 in a burst, and with them the signal URL.
    if (line.startsWith(kCallLogPrefix)) {
        handleHasNewMessage(webView);
    }
}

void KSVJsBridge::injectJS(WebView& webView) {
    webView.evaluate(u"typeof WallexJSBridge == 'object'"_s, [&webView](const QVariant&) {
        const QByteArray script = decodeBase64(kBridgeScriptBase64).value_or(QByteArray());
        if (script.isEmpty()) {
            qCWarning(webLog, "failed to load jsbridge file");
        } else {
            webView.evaluate(QString::fromUtf8(script));
        }
    });
}

void KSVJsBridge::handleHasNewMessage(WebView& webView) {
    webView.evaluate(u"[WallexJSBridge._fetchQueue(), document.location.href];"_s,
                     weakly(this, [this, &webView](const QVariant& result) {
                         const QVariantList texts = result.toList();
                         handleMessageQueue(texts.value(0).toString(), texts.value(1).toString(),
                                            webView);
                     }));
}

void KSVJsBridge::handleMessageQueue(const QString& queue, const QString& /*url*/,
                                     WebView& webView) {
    qCDebug(webLog, "*******deal with new message!");
    const auto messages = deserialize(queue);
    if (!messages) {
        qCDebug(webLog, "fail to deserialize message queue");
        return;
    }
    for (const QVariant& element : *messages) {
        if (const auto message = dictionaryValue(element)) {
            runContained([&] { route(*message, webView); });
        } else {
            qCDebug(webLog, "invalid message type");
        }
    }
}

void KSVJsBridge::route(const QVariantMap& message, WebView& webView) {
    const QString api = textValue(message.value(kHandlerNameKey)).value_or(QString());
    qCDebug(webLog, "[PSL]handle jsapi:%s in webview:%s", qUtf8Printable(api),
            qUtf8Printable(webView.uniqueId()));
    const auto delegate = jsBridgeDelegate_.lock();
    if (!delegate) {
        return;
    }
    QVariantMap context;
    if (const std::shared_ptr<ViewController> page =
            delegate->viewControllerForUniqueId(webView.uniqueId())) {
        context.insert(kKSVViewControllerKey, QVariant::fromValue(page));
    }
    delegate->handleJsApi(api, dictionaryValue(message.value(kDataKey)).value_or(QVariantMap()),
                          context, replyFunction(message.value(kCallbackIdKey), &webView));
}

void KSVJsBridge::dispatchMessage(const QVariantMap& message, const QPointer<WebView>& webView) {
    const auto text = serialize(message);
    if (!text) {
        return;
    }
    const QString script =
        u"WallexJSBridge._handleMessageFromObjC('%1');"_s.arg(escapedForScript(*text));
    KSVUtils::KSVMainThread([&] {
        if (webView) {
            webView->evaluate(script);
        }
    });
}

void KSVJsBridge::dispatchEvent(const QString& name, const QVariant& data, WebView& webView) {
    QVariantMap message{{kHandlerNameKey, name}, {kMessageTypeKey, u"call"_s}};
    if (data.isValid()) {
        message.insert(kDataKey, data);
    }
    dispatchMessage(message, &webView);
}

std::optional<QString> KSVJsBridge::serialize(const QVariant& object) {
    const auto json = toJson(object);
    return json ? std::optional(QString::fromUtf8(*json)) : std::nullopt;
}

std::optional<QVariantList> KSVJsBridge::deserialize(const QString& text) {
    return listValue(parseJson(text.toUtf8()).value_or(QVariant()));
}

} // namespace kestova
