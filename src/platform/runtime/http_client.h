#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace kestova {

struct HttpRequest {
    QByteArray method = "GET";
    /// An absolute http or https address.
    QString url;
    /// A later field replaces an earlier one of the same name. A field that could smuggle in
    /// another (a line break or NUL, or a name that is no token) is not sent.
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    /// How long the exchange may go without a byte moving.
    std::chrono::milliseconds timeout = std::chrono::seconds(60);
};

/// Why no whole reply arrived. The numbers appear in monitor records, where the server reads them.
enum class HttpErrorCode {
    Cancelled = -999,
    BadUrl = -1000,
    TimedOut = -1001,
    CannotFindHost = -1003,
    CannotConnectToHost = -1004,
    ConnectionLost = -1005,
    SecureConnectionFailed = -1200,
};

struct HttpError {
    HttpErrorCode code = HttpErrorCode::ConnectionLost;
    QString description;
};

struct HttpReply {
    static constexpr int kStatusOk = 200;

    /// Absent when the server answered, whatever its status.
    std::optional<HttpError> error;
    int status = 0;
    /// Already inflated.
    QByteArray body;
};

using HttpCompletion = std::function<void(const HttpReply&)>;

/// Sends `request` from the network thread, with TLS peers verified. The completion runs exactly
/// once, never inside this call, on a background thread where it may block.
void sendHttpRequest(HttpRequest request, HttpCompletion completion);

} // namespace kestova
