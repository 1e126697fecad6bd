#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace kestova {

/// Redirects are followed only within the request's own origin: scheme, host and port. Another
/// origin's redirect is the answer itself, so that no body or header travels where it was not sent.
struct HttpRequest {
    static constexpr std::chrono::milliseconds kDefaultTimeout = std::chrono::seconds(60);
    static constexpr std::chrono::milliseconds kDefaultDeadline = std::chrono::minutes(2);
    static constexpr qint64 kDefaultMaxReplySize = 16 * 1024 * 1024;
    /// 8 kbit/s.
    static constexpr qint64 kDefaultMinUploadRate = 1000;

    QByteArray method = "GET";
    /// An absolute http or https address.
    QString url;
    /// A later field replaces an earlier one of the same name. A field that could smuggle in
    /// another (a line break or NUL, or a name that is no token) is not sent.
    QList<std::pair<QByteArray, QByteArray>> headers;
    /// Any method but GET sends its body once: a connection that drops before the reply is not
    /// answered by sending the request again.
    QByteArray body;
    /// How long the exchange may go without a byte moving.
    std::chrono::milliseconds timeout = kDefaultTimeout;
    /// How long the whole exchange may take, however steadily its bytes move.
    std::chrono::milliseconds deadline = kDefaultDeadline;
    /// The slowest that a peer is waited for while it takes the body, in bytes a second; 0 adds no
    /// time. Only the bytes handed to the socket can be seen, not those that the peer has taken,
    /// and the system may take a whole body at once: until the reply's head arrives, the time that
    /// the bytes handed over take at this rate is added to `timeout`, and the time that the whole
    /// body takes to `deadline`.
    qint64 minUploadRate = kDefaultMinUploadRate;
    /// The longest body that is taken, inflated; a longer one ends the exchange as soon as it
    /// shows. A head has a bound of its own, `HttpTransfer::kMaxHeadSize`.
    qint64 maxReplySize = kDefaultMaxReplySize;
    /// Where the body of a reply with status 200 goes as it arrives, in place of `HttpReply::body`.
    /// Only a whole body replaces the file, which only its owner can read; anything else leaves the
    /// file as it was and nothing of this exchange behind.
    std::optional<QString> replyFile;
};

/// Why no whole reply arrived. The numbers appear in monitor records, where the server reads them.
enum class HttpErrorCode {
    Cancelled = -999,
    BadUrl = -1000,
    TimedOut = -1001,
    CannotFindHost = -1003,
    CannotConnectToHost = -1004,
    ConnectionLost = -1005,
    ReplyTooLarge = -1103,
    SecureConnectionFailed = -1200,
    CannotWriteFile = -3003,
};

struct HttpError {
    HttpErrorCode code = HttpErrorCode::ConnectionLost;
    QString description;
};

struct HttpReply {
    static constexpr int kStatusOk = 200;

    /// Absent when the server answered, whatever its status.
    std::optional<HttpError> error;
    /// 0 with an error.
    int status = 0;
    /// Already inflated.
    QByteArray body;
};

using HttpCompletion = std::function<void(const HttpReply&)>;

/// Sends `request` from the network thread, with TLS peers verified. The completion runs exactly
/// once, never inside this call, on a background thread where it may block.
void sendHttpRequest(HttpRequest request, HttpCompletion completion);

} // namespace kestova
