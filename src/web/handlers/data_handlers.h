#pragma once

#include "kestova/js_api_handler.h"

namespace kestova {

// The handlers that show nothing. They answer {} unless they say otherwise.

/// {"data"}. Answers {"MD5"} in upper case, unless the data are no text.
class KSVMD5JsApiHandler : public KSVJsApiHandler {
public:
    void handle(const QVariantMap& data, const QVariantMap& context,
                const JsApiCallback& callback) override;
};

/// {"keys"}. Answers {"data"} with those that have a value.
class KSVGetSharedDataJsApiHandler : public KSVJsApiHandler {
public:
    void handle(const QVariantMap& data, const QVariantMap& context,
                const JsApiCallback& callback) override;
};

/// {"data"}: stores every pair.
class KSVSetSharedDataJsApiHandler : public KSVJsApiHandler {
public:
    void handle(const QVariantMap& data, const QVariantMap& context,
                const JsApiCallback& callback) override;
};

/// {"keys"}.
class KSVRemoveSharedDataJsApiHandler : public KSVJsApiHandler {
public:
    void handle(const QVariantMap& data, const QVariantMap& context,
                const JsApiCallback& callback) override;
};

/// Answers {"error", "country"}.
class KSVGetCurrentLocationJsApiHandler : public KSVJsApiHandler {
public:
    void handle(const QVariantMap& data, const QVariantMap& context,
                const JsApiCallback& callback) override;
};

} // namespace kestova
