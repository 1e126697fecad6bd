#include "orchestration/pages/page_requests.h"

#include "build_settings.h"
#include "core/crypto/crypto_manager.h"
#include "core/settings/mutable_setting.h"
#include "platform/runtime/codecs/base64.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/http_client.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"

#include <QJsonDocument>

namespace kestova::page_requests {
namespace {

constexpr QLatin1StringView kSuccessKey{"success"};
constexpr QLatin1StringView kResponseKey{"response"};

QVariantMap replyOf(const std::optional<QVariant>& response) {
    return {{kSuccessKey, response.has_value()}, {kResponseKey, response.value_or(QString())}};
}

std::optional<QByteArray> prettyJson(const QVariant& data) {
    const QJsonDocument document = QJsonDocument::fromVariant(data);
    return document.isNull() ? std::nullopt
                             : std::optional(document.toJson(QJsonDocument::Indented));
}

void sendPlain(const QVariant& data, const QString& url, const JsApiCallback& callback) {
    postJson(data, url, [callback](const std::optional<QByteArray>& body) {
        callback(replyOf(body ? parseJson(*body) : std::nullopt));
    });
}

void sendEncrypted(const QVariant& data, const QString& url, qint64 env,
                   const JsApiCallback& callback) {
    const auto key = CCryptoManager::generateToken(CCryptoManager::kKeyTextLength);
    const auto request = key ? encryptRequestWithKey(*key, data, env) : std::nullopt;
    if (!request) {
        return callback(replyOf(std::nullopt));
    }
    postJson(*request, url, [key, callback](const std::optional<QByteArray>& body) {
        const auto reply = body ? parseJsonObject(*body) : std::nullopt;
        if (reply && boolValue(reply->value(kSuccessKey))) {
            decryptResponseWithKey(*key, reply->value(kResponseKey).toString(), callback);
        } else {
            callback(replyOf(std::nullopt));
        }
    });
}

} // namespace

void postJson(const QVariant& data, const QString& url,
              const std::function<void(const std::optional<QByteArray>&)>& completion) {
    const auto body = prettyJson(data);
    if (!body) {
        return completion(std::nullopt);
    }
    kestova::sendHttpRequest({.method = "POST",
                              .url = url,
                              .headers = {{"Content-type", "application/json"}},
                              .body = *body},
                             [completion](const HttpReply& reply) {
                                 const bool isOk =
                                     !reply.error && reply.status == HttpReply::kStatusOk;
                                 completion(isOk ? std::optional(reply.body) : std::nullopt);
                             });
}

void sendHttpRequest(const QVariant& data, const QString& url, qint64 env, bool encrypt,
                     const JsApiCallback& withCallBack) {
    if (encrypt) {
        sendEncrypted(data, url, env, withCallBack);
    } else {
        sendPlain(data, url, withCallBack);
    }
}

std::optional<QVariantMap> encryptRequestWithKey(const QString& key, const QVariant& andParam,
                                                 qint64 env) {
    const auto json = prettyJson(andParam);
    const auto content = json ? CCryptoManager::AESEncrypt(*json, key) : std::nullopt;
    const auto wrappedKey = CCryptoManager::RSAEncrypt(
        key.toUtf8(),
        env == KestovaMutableSetting::kTestEnvironment ? testPubKey() : onlinePubkey());
    if (!content || !wrappedKey) {
        return std::nullopt;
    }
    return QVariantMap{{u"content"_s, QString::fromLatin1(encodeBase64(*content))},
                       {u"contentSig"_s, QString::fromLatin1(encodeBase64(*wrappedKey))}};
}

void decryptResponseWithKey(const QString& key, const QString& andResponse,
                            const JsApiCallback& withCallBack) {
    const auto encrypted = decodeBase64(andResponse.toUtf8());
    const auto json = encrypted ? CCryptoManager::AESDecrypt(*encrypted, key) : std::nullopt;
    withCallBack(replyOf(json ? parseJson(*json) : std::nullopt));
}

QString testPubKey() {
    return QString::fromLatin1(build::kPagePublicKey);
}

QString onlinePubkey() {
    return testPubKey();
}

} // namespace kestova::page_requests
