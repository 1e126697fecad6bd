#pragma once

#include "kestova/js_api_handler.h"

namespace kestova {

// The handlers that show something on or around the page. They answer {} unless they say otherwise.

/// {"title"}.
class KSVSetTitleJsApiHandler : public KSVJsApiHandler {
public:
    void handle(const QVariantMap& data, const QVariantMap& context,
                const JsApiCallback& callback) override;
};

/// Takes the back button off the navigation bar.
class KSVHideBackButtonJsApiHandler : public KSVJsApiHandler {
public:
    void handle(const QVariantMap& data, const QVariantMap& context,
                const JsApiCallback& callback) override;
};

/// {"title", "message", "positive", "negative"}. Answers {"result": "true"} for the positive
/// button.
class KSVShowAlertApiHandler : public KSVJsApiHandler {
public:
    void handle(const QVariantMap& data, const QVariantMap& context,
                const JsApiCallback& callback) override;
};

/// Lays a loading box over the page. Never answers.
class KSVShowLoadingApiHandler : public KSVJsApiHandler {
public:
    void handle(const QVariantMap& data, const QVariantMap& context,
                const JsApiCallback& callback) override;
};

/// Removes the latest loading box. Never answers.
class KSVHideLoadingApiHandler : public KSVJsApiHandler {
public:
    void handle(const QVariantMap& data, const QVariantMap& context,
                const JsApiCallback& callback) override;
};

/// {"content"}: shows the text under a check mark.
class KSVToastJsApiHandler : public KSVJsApiHandler {
public:
    void handle(const QVariantMap& data, const QVariantMap& context,
                const JsApiCallback& callback) override;
};

} // namespace kestova
