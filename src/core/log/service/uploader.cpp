#include "core/log/service/uploader.h"

#include "core/log/service/log_service.h"
#include "platform/runtime/codecs/gzip.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/http_client.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"

#include <QFileInfo>

#include <algorithm>

namespace kestova {
namespace {

constexpr int kCodeAccepted = 200;
/// The sink answers with a small JSON object.
constexpr qint64 kMaxReplySize = 64 * 1024;

/// The server expects the gzip body under this type and without a "Content-Encoding".
HttpRequest requestFor(const QString& url, const QByteArray& body, const QString& filePath) {
    const auto service = KSVLogService::sharedInstance();
    return {.method = "POST",
            .url = url,
            .headers = {{"Content-type", "text/xml"},
                        {"Content-Length", QByteArray::number(body.size())},
                        {"Accept-Encoding", "gzip"},
                        {"fileName", QFileInfo(filePath).fileName().toUtf8()},
                        {"bizcode", service->getBizCode().toUtf8()},
                        {"productId", service->getAppId().toUtf8()}},
            .body = body,
            .maxReplySize = kMaxReplySize};
}

/// The verdict is in the body, whatever the HTTP status.
bool isAccepted(const HttpReply& reply) {
    const auto isAscii = [](char c) { return (c & 0x80) == 0; };
    if (reply.error || !std::ranges::all_of(reply.body, isAscii)) {
        return false;
    }
    const auto answer = parseJsonObject(reply.body);
    return answer && integerValue(answer->value(u"code"_s)) == kCodeAccepted;
}

} // namespace

KSVLogUploader::KSVLogUploader(QString serverUrl) : serverUrl_(std::move(serverUrl)) {}

void KSVLogUploader::uploadData(const QByteArray& data, const QString& filePath, qint64 retryCount,
                                const std::function<void(bool)>& callback) const {
    const auto body = retryCount < 0 ? std::nullopt : gzip(data);
    if (!body) {
        return callback(false);
    }
    sendHttpRequest(
        requestFor(serverUrl_, *body, filePath),
        [uploader = *this, data, filePath, retryCount, callback](const HttpReply& reply) {
            if (isAccepted(reply) && !filePath.isEmpty()) {
                callback(true);
            } else {
                uploader.uploadData(data, filePath, retryCount - 1, callback);
            }
        });
}

} // namespace kestova
