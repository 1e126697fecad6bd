#pragma once

#include "kestova/js_api_handler.h"

#include <optional>

namespace kestova {

// The handlers that change the navigation stack. They answer {} unless they say otherwise.

/// {"index"}: 0 keeps the top page, -1 goes back one. An index outside the stack changes nothing.
class KSVPopToJsApiHandler : public KSVJsApiHandler {
public:
    void handle(const QVariantMap& data, const QVariantMap& context,
                const JsApiCallback& callback) override;
};

/// {"data"}: closes the page, and hands the data to the page that opened it.
class KSVPopWindowJsApiHandler : public KSVJsApiHandler {
public:
    void handle(const QVariantMap& data, const QVariantMap& context,
                const JsApiCallback& callback) override;
};

/// {"url", "param"}: opens another page. Never answers when the address cannot be resolved, or
/// names a file that the calling page may not read.
class KSVPushWindowJsApiHandler : public KSVJsApiHandler {
public:
    void handle(const QVariantMap& data, const QVariantMap& context,
                const JsApiCallback& callback) override;

    /// Unless it begins with "http", `suffix` lies in the folder of `href`. Pages rely on that also
    /// for one that begins with "/".
    static std::optional<QString> parseUrl(const QString& href, const QString& suffix);
};

/// Pushes the host's NFC screen, if it has one. Never answers.
class KSVOPenNFCJsApiHandler : public KSVJsApiHandler {
public:
    void handle(const QVariantMap& data, const QVariantMap& context,
                const JsApiCallback& callback) override;
};

/// Pushes the host's QR scanner, if it has one, and leaves the answer to it.
class KSVScanQRJsApiHandler : public KSVJsApiHandler {
public:
    void handle(const QVariantMap& data, const QVariantMap& context,
                const JsApiCallback& callback) override;
};

} // namespace kestova
