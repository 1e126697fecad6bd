#pragma once

#include "kestova/js_api_handler.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace kestova::page_requests {

// The HTTP requests that native code sends for pages. All answer on a background thread, or inside
// the call when nothing can be sent.

/// Posts `data`, a JSON object or list. The completion gets the body of a reply with status 200.
void postJson(const QVariant& data, const QString& url,
              const std::function<void(const std::optional<QByteArray>& body)>& completion);

/// Answers {"success", "response"}, with an empty text for the response of any failure.
void sendHttpRequest(const QVariant& data, const QString& url, qint64 env, bool encrypt,
                     const JsApiCallback& withCallBack);

/// {"content", "contentSig"}; absent when either cannot be made.
std::optional<QVariantMap> encryptRequestWithKey(const QString& key, const QVariant& andParam,
                                                 qint64 env);

void decryptResponseWithKey(const QString& key, const QString& andResponse,
                            const JsApiCallback& withCallBack);

// The build has one key for pages, apart from the gateway's, for both environments.
QString testPubKey();
QString onlinePubkey();

} // namespace kestova::page_requests
