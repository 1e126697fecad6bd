#pragma once

#include "platform/runtime/codecs/gzip.h"
#include "platform/runtime/http_client.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace kestova {

/// One exchange of `sendHttpRequest`, from its request to the last byte of its reply, on the
/// network thread, where it is made, used and destroyed.
///
/// It reads the reply as it comes, so that Qt holds no more of it than one read; it follows a
/// redirect itself, because Qt would send the body again on its own and to any origin. It keeps
/// the idle bound itself, because Qt's counts only the bytes that it hands to the socket, and
/// inflates a body itself, as it reads, so that inflating ends at the bound.
class HttpTransfer {
public:
    static constexpr int kMaxRedirects = 10;
    /// The most that the fields of one head may hold, names and values with their separators.
    static constexpr qint64 kMaxHeadSize = 64 * 1024;

    HttpTransfer(HttpRequest request, HttpCompletion completion);

    /// The reply, whose `finished` the caller hands to `finish`.
    QNetworkReply* start(QNetworkAccessManager& manager);

    /// After the reply's end: the next reply when a redirect is followed, else null once the
    /// completion has been called. The caller deletes the finished reply later.
    QNetworkReply* finish(QNetworkAccessManager& manager);

    /// For an exchange that is dropped unfinished.
    HttpCompletion takeCompletion() { return std::move(completion_); }

private:
    QNetworkReply* send(QNetworkAccessManager& manager);
    bool redirect();
    void moved();
    void look();
    void take();
    void keep(QByteArrayView bytes);
    void refuse(HttpErrorCode code, const QString& description);
    HttpReply result();

    HttpRequest request_;
    HttpCompletion completion_;
    QTimer deadline_;
    QTimer idle_;
    int redirects_ = 0;
    QNetworkReply* reply_ = nullptr;
    /// Of the current reply's request body, until the reply's head arrives.
    qint64 handedOver_ = 0;
    bool isHeadIn_ = false;
    std::optional<HttpError> failure_;
    QByteArray body_;
    /// Inflated.
    qint64 received_ = 0;
    std::unique_ptr<Inflater> inflater_;
    std::unique_ptr<QSaveFile> file_;
};

} // namespace kestova
