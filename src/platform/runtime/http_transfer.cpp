#include "platform/runtime/http_transfer.h"

#include "platform/runtime/codecs/gzip.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/queues.h"

#include <QNetworkAccessManager>

#include <algorithm>
#include <charconv>

namespace kestova {
namespace {

constexpr int kFirstRedirectStatus = 300;
constexpr int kMovedPermanently = 301;
constexpr int kFound = 302;
constexpr int kSeeOther = 303;
constexpr int kFirstErrorStatus = 400;
/// What Qt may hold of a reply before it stops reading from the network.
constexpr qint64 kReadBufferSize = 1024 * 1024;
/// What one read takes of a reply, which may inflate to a thousand times as much.
constexpr qint64 kReadSize = 64 * 1024;
/// The encodings that a transfer inflates itself.
constexpr QByteArrayView kInflatedEncodings[] = {"gzip", "x-gzip", "deflate"};
constexpr QByteArrayView kOfferedEncodings = "gzip, deflate";

bool isSafeField(const QByteArray& name, const QByteArray& value) {
    const auto isNameCharacter = [](char c) { return c > ' ' && c <= '~' && c != ':'; };
    const auto endsField = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    return !name.isEmpty() && std::ranges::all_of(name, isNameCharacter) &&
           std::ranges::none_of(value, endsField);
}

/// Whether the request leaves its encodings to the transfer: Qt would choose for an empty field.
bool isOffering(const HttpRequest& request) {
    return std::ranges::none_of(request.headers, [](const auto& field) {
        const auto& [name, value] = field;
        return isSafeField(name, value) && !value.isEmpty() &&
               name.compare("Accept-Encoding", Qt::CaseInsensitive) == 0;
    });
}

QNetworkRequest networkRequestFor(const HttpRequest& request) {
    QNetworkRequest result{QUrl(request.url)};
    result.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                        QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : request.headers) {
        if (isSafeField(name, value)) {
            // Qt takes a null value for "remove this field".
            result.setRawHeader(name, value.isNull() ? QByteArray("") : value);
        }
    }
    // Offered here, Qt inflates nothing; left to it, it would inflate all that has arrived of a
    // body, to count it, before handing out any, whatever the bound. `take` stops at the bound.
    if (isOffering(request)) {
        result.setRawHeader("Accept-Encoding", kOfferedEncodings.toByteArray());
    }
    return result;
}

/// A body that Qt can read only once. Its HTTP/1 connections send a request again when the server
/// closes the connection before replying; they cannot with a body that does not rewind, and report
/// the lost connection instead. A request that the server may have acted on is never sent twice.
class OneShotBody : public QIODevice {
public:
    explicit OneShotBody(QByteArray bytes) : bytes_(std::move(bytes)) { open(ReadOnly); }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override {
        return bytes_.size() - position_ + QIODevice::bytesAvailable();
    }

private:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 count = std::min(maxSize, bytes_.size() - position_);
        std::copy_n(bytes_.constData() + position_, count, data);
        position_ += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

    const QByteArray bytes_;
    qint64 position_ = 0;
};

/// How long `bytes` take at `rate` bytes a second; nothing without a rate.
std::chrono::milliseconds timeToSend(qint64 bytes, qint64 rate) {
    constexpr qint64 kMillisecondsPerSecond = 1000;
    return std::chrono::milliseconds(rate > 0 ? bytes * kMillisecondsPerSecond / rate : 0);
}

/// Absent unless `digits` are digits only, of a number that fits.
std::optional<qint64> numberOf(const QByteArray& digits) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    qint64 value = 0;
    const bool isNumber =
        !digits.isEmpty() && std::ranges::all_of(digits, isDigit) &&
        std::from_chars(digits.constBegin(), digits.constEnd(), value).ec == std::errc();
    return isNumber ? std::optional(value) : std::nullopt;
}

/// A Content-Length is a number, or a list of one number repeated. Qt reads the first of several
/// fields and takes one that it cannot read as absent, which would end the body where the
/// connection closes.
bool isContentLengthValid(const QByteArray& field) {
    std::optional<qint64> length;
    for (const QByteArray& item : field.split(',')) {
        const auto value = numberOf(item.trimmed());
        if (!value || (length && *length != *value)) {
            return false;
        }
        length = value;
    }
    return true;
}

/// Whether the head frames its body soundly, as far as Qt lets it be seen. With chunks, the length
/// does not count.
bool isFramed(const QNetworkReply& reply) {
    return reply.hasRawHeader("Transfer-Encoding") || !reply.hasRawHeader("Content-Length") ||
           isContentLengthValid(reply.rawHeader("Content-Length"));
}

qint64 headSizeOf(const QNetworkReply& reply) {
    // A colon, a space and a line's end each.
    constexpr qint64 kSeparatorSize = 4;
    qint64 size = 0;
    for (const auto& [name, value] : reply.rawHeaderPairs()) {
        size += name.size() + value.size() + kSeparatorSize;
    }
    return size;
}

bool isSameOrigin(const QUrl& one, const QUrl& other) {
    const auto defaultPort = [](const QUrl& url) { return url.scheme() == "https"_L1 ? 443 : 80; };
    return one.scheme() == other.scheme() && one.host() == other.host() &&
           one.port(defaultPort(one)) == other.port(defaultPort(other));
}

/// Absent where Qt's error only restates the status of a whole reply.
std::optional<HttpErrorCode> errorCodeOf(QNetworkReply::NetworkError error, int status) {
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return HttpErrorCode::CannotFindHost;
    case QNetworkReply::ConnectionRefusedError:
        return HttpErrorCode::CannotConnectToHost;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return HttpErrorCode::TimedOut;
    case QNetworkReply::SslHandshakeFailedError:
        return HttpErrorCode::SecureConnectionFailed;
    case QNetworkReply::ContentReSendError:
        // Qt would send the body again: after a lost connection, or to follow a redirect that keeps
        // the method, which is whole as it stands.
        return status >= kFirstRedirectStatus && status < kFirstErrorStatus
                   ? std::nullopt
                   : std::optional(HttpErrorCode::ConnectionLost);
    default:
        const bool isWhole = error == QNetworkReply::NoError || status >= kFirstErrorStatus;
        return isWhole ? std::nullopt : std::optional(HttpErrorCode::ConnectionLost);
    }
}

} // namespace

HttpTransfer::HttpTransfer(HttpRequest request, HttpCompletion completion)
    : request_(std::move(request)), completion_(std::move(completion)) {
    for (QTimer* timer : {&deadline_, &idle_}) {
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout,
                         [this] { refuse(HttpErrorCode::TimedOut, u"timed out"_s); });
    }
}

QNetworkReply* HttpTransfer::start(QNetworkAccessManager& manager) {
    deadline_.start(request_.deadline + timeToSend(request_.body.size(), request_.minUploadRate));
    return send(manager);
}

QNetworkReply* HttpTransfer::finish(QNetworkAccessManager& manager) {
    take();
    if (redirect()) {
        return send(manager);
    }
    HttpReply reply = result();
    if (file_ && !reply.error && !file_->commit()) {
        reply = {HttpError{HttpErrorCode::CannotWriteFile, file_->errorString()}};
    }
    // Uncommitted, it takes its bytes with it.
    file_.reset();
    deadline_.stop();
    idle_.stop();
    postToGlobal([completion = std::move(completion_), reply = std::move(reply)] {
        if (completion) {
            completion(reply);
        }
    });
    return nullptr;
}

QNetworkReply* HttpTransfer::send(QNetworkAccessManager& manager) {
    QNetworkRequest head = networkRequestFor(request_);
    if (request_.method == "GET") {
        reply_ = manager.get(head);
    } else {
        head.setHeader(QNetworkRequest::ContentLengthHeader, request_.body.size());
        head.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto* body = new OneShotBody(request_.body);
        reply_ = manager.sendCustomRequest(head, request_.method, body);
        body->setParent(reply_);
    }
    reply_->setReadBufferSize(kReadBufferSize);
    body_ = {};
    received_ = 0;
    inflater_.reset();
    handedOver_ = 0;
    isHeadIn_ = false;
    QObject::connect(reply_, &QNetworkReply::uploadProgress, reply_, [this](qint64 sent, qint64) {
        handedOver_ = sent;
        moved();
    });
    QObject::connect(reply_, &QNetworkReply::metaDataChanged, reply_, [this] {
        isHeadIn_ = true;
        moved();
        look();
    });
    QObject::connect(reply_, &QNetworkReply::readyRead, reply_, [this] {
        moved();
        take();
    });
    moved();
    return reply_;
}

/// Starts the idle bound over. Until the head arrives, the peer may still be taking what Qt
/// handed to the socket.
void HttpTransfer::moved() {
    const auto taking =
        isHeadIn_ ? std::chrono::milliseconds(0) : timeToSend(handedOver_, request_.minUploadRate);
    idle_.start(request_.timeout + taking);
}

/// True when the reply sends the request on within its origin, and the request has been changed
/// to go there.
bool HttpTransfer::redirect() {
    const QVariant target = reply_->attribute(QNetworkRequest::RedirectionTargetAttribute);
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (failure_ || !target.isValid() || errorCodeOf(reply_->error(), status) ||
        redirects_ == kMaxRedirects) {
        return false;
    }
    const QUrl from = reply_->url();
    const QUrl to = from.resolved(target.toUrl());
    if (!isSameOrigin(from, to)) {
        return false;
    }
    if (status == kSeeOther ||
        ((status == kMovedPermanently || status == kFound) && request_.method == "POST")) {
        request_.method = "GET";
        request_.body = {};
        request_.headers.removeIf([](const auto& field) {
            const QByteArray name = field.first.toLower();
            return name == "content-length" || name == "content-type";
        });
    }
    request_.url = to.toString();
    ++redirects_;
    return true;
}

/// On every head, those of redirects included.
void HttpTransfer::look() {
    // Qt drops every field of a head that passes its own bounds, 100 fields or 256 KiB, and says
    // nothing; a head without a single field is what it leaves of one.
    if (reply_->rawHeaderPairs().isEmpty() || headSizeOf(*reply_) > kMaxHeadSize) {
        return refuse(HttpErrorCode::ReplyTooLarge, u"reply head too large"_s);
    }
    // As a connection that breaks off: no body of such a reply can be told whole.
    if (!isFramed(*reply_)) {
        return refuse(HttpErrorCode::ConnectionLost, u"malformed reply"_s);
    }
    const QByteArray encoding = reply_->rawHeader("Content-Encoding").trimmed().toLower();
    inflater_.reset();
    if (std::ranges::find(kInflatedEncodings, QByteArrayView(encoding)) !=
        std::end(kInflatedEncodings)) {
        inflater_ = std::make_unique<Inflater>();
    } else if (!encoding.isEmpty() && encoding != "identity" && isOffering(request_)) {
        return refuse(HttpErrorCode::ConnectionLost, u"unoffered encoding"_s);
    }
    // Compressed, a body can only grow.
    const qint64 announced = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (announced > request_.maxReplySize) {
        return refuse(HttpErrorCode::ReplyTooLarge, u"reply too large"_s);
    }
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (request_.replyFile && !file_ && status == HttpReply::kStatusOk) {
        file_ = std::make_unique<QSaveFile>(*request_.replyFile);
        if (!file_->open(QIODevice::WriteOnly) ||
            !file_->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            refuse(HttpErrorCode::CannotWriteFile, file_->errorString());
        }
    } else if (!file_ && announced > 0) {
        body_.reserve(announced);
    }
}

void HttpTransfer::take() {
    if (failure_ || !reply_->isOpen()) {
        return;
    }
    QByteArray piece(kReadSize, Qt::Uninitialized);
    QByteArray inflated;
    for (qint64 count = 0; (count = reply_->read(piece.data(), piece.size())) > 0;) {
        const QByteArrayView bytes(piece.constData(), count);
        if (inflater_) {
            inflated.clear();
            if (!inflater_->inflate(bytes, inflated, request_.maxReplySize - received_)) {
                return refuse(HttpErrorCode::ConnectionLost, u"damaged compressed body"_s);
            }
        }
        keep(inflater_ ? QByteArrayView(inflated) : bytes);
        if (failure_) {
            return;
        }
    }
}

void HttpTransfer::keep(QByteArrayView bytes) {
    received_ += bytes.size();
    if (received_ > request_.maxReplySize) {
        refuse(HttpErrorCode::ReplyTooLarge, u"reply too large"_s);
    } else if (!file_) {
        body_.append(bytes);
    } else if (file_->write(bytes.data(), bytes.size()) != bytes.size()) {
        refuse(HttpErrorCode::CannotWriteFile, file_->errorString());
    }
}

/// Ends the exchange; `finish` follows. Qt may finish a reply inside `abort`, which is therefore
/// left to the event loop, where no call of this object is under way.
void HttpTransfer::refuse(HttpErrorCode code, const QString& description) {
    if (!failure_) {
        failure_ = HttpError{code, description};
        body_ = {};
        QMetaObject::invokeMethod(reply_, &QNetworkReply::abort, Qt::QueuedConnection);
    }
}

HttpReply HttpTransfer::result() {
    if (failure_) {
        return {*failure_};
    }
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (const auto code = errorCodeOf(reply_->error(), status)) {
        return {HttpError{*code, reply_->errorString()}};
    }
    if (inflater_ && !inflater_->isWhole()) {
        return {HttpError{HttpErrorCode::ConnectionLost, u"unfinished compressed body"_s}};
    }
    return {.status = status, .body = std::exchange(body_, {})};
}

} // namespace kestova
