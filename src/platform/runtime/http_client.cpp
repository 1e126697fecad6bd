#include "platform/runtime/http_client.h"

#include "platform/runtime/codecs/gzip.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/queues.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSocketNotifier>

#include <sys/eventfd.h>

#include <algorithm>
#include <map>
#include <thread>
#include <vector>

namespace kestova {
namespace {

struct Exchange {
    HttpRequest request;
    HttpCompletion completion;
};

void complete(HttpCompletion completion, HttpReply reply) {
    postToGlobal([completion = std::move(completion), reply = std::move(reply)] {
        if (completion) {
            completion(reply);
        }
    });
}

void cancel(HttpCompletion completion) {
    complete(std::move(completion), {HttpError{HttpErrorCode::Cancelled, u"cancelled"_s}});
}

bool isWebAddress(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == "http"_L1 || url.scheme() == "https"_L1);
}

bool isSafeField(const QByteArray& name, const QByteArray& value) {
    const auto isNameCharacter = [](char c) { return c > ' ' && c <= '~' && c != ':'; };
    const auto endsField = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    return !name.isEmpty() && std::ranges::all_of(name, isNameCharacter) &&
           std::ranges::none_of(value, endsField);
}

QNetworkRequest networkRequestFor(const HttpRequest& request) {
    QNetworkRequest result{QUrl(request.url)};
    result.setTransferTimeout(static_cast<int>(request.timeout.count()));
    for (const auto& [name, value] : request.headers) {
        if (isSafeField(name, value)) {
            // Qt takes a null value for "remove this field".
            result.setRawHeader(name, value.isNull() ? QByteArray("") : value);
        }
    }
    return result;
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
    default:
        constexpr int kFirstErrorStatus = 400;
        const bool isWhole = error == QNetworkReply::NoError || status >= kFirstErrorStatus;
        return isWhole ? std::nullopt : std::optional(HttpErrorCode::ConnectionLost);
    }
}

HttpReply resultOf(QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (const auto code = errorCodeOf(reply.error(), status)) {
        return {HttpError{*code, reply.errorString()}};
    }
    QByteArray body = reply.readAll();
    // Qt inflates a reply only when the request left "Accept-Encoding" to it.
    if (reply.rawHeader("Content-Encoding").toLower() == "gzip" && isGzip(body)) {
        body = gunzip(body).value_or(body);
    }
    return {.status = status, .body = std::move(body)};
}

/// The thread that owns the network manager, from the first request to the application's end.
/// Requests reach it through a mutex, and no Qt object is shared with it.
class NetworkThread {
public:
    NetworkThread() : wakeUp_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), thread_([this] { run(); }) {
        qAddPostRoutine([] { immortal<NetworkThread>().stop(); });
    }

    void send(Exchange exchange) {
        const std::lock_guard lock(mutex_);
        if (isStopped_) {
            cancel(std::move(exchange.completion));
            return;
        }
        waiting_.push_back(std::move(exchange));
        eventfd_write(wakeUp_, 1);
    }

private:
    void stop() {
        {
            const std::lock_guard lock(mutex_);
            isStopped_ = true;
            eventfd_write(wakeUp_, 1);
        }
        thread_.join();
    }

    void run() {
        QEventLoop loop;
        QNetworkAccessManager manager;
        QSocketNotifier notifier(wakeUp_, QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
            if (!startWaiting(manager)) {
                loop.quit();
            }
        });
        QObject::connect(&manager, &QNetworkAccessManager::finished, &loop,
                         [this](QNetworkReply* reply) { finish(reply); });
        loop.exec();
        for (auto& [reply, completion] : std::exchange(inFlight_, {})) {
            cancel(std::move(completion));
        }
    }

    /// False once the thread is to end.
    bool startWaiting(QNetworkAccessManager& manager) {
        std::unique_lock lock(mutex_);
        eventfd_t wakeUps = 0;
        eventfd_read(wakeUp_, &wakeUps);
        std::vector<Exchange> exchanges = std::exchange(waiting_, {});
        const bool goesOn = !isStopped_;
        lock.unlock();

        for (auto& [request, completion] : exchanges) {
            const QNetworkRequest head = networkRequestFor(request);
            QNetworkReply* reply =
                request.method == "GET"
                    ? manager.get(head)
                    : manager.sendCustomRequest(head, request.method, request.body);
            inFlight_.emplace(reply, std::move(completion));
        }
        return goesOn;
    }

    void finish(QNetworkReply* reply) {
        if (auto exchange = inFlight_.extract(reply)) {
            complete(std::move(exchange.mapped()), resultOf(*reply));
        }
        reply->deleteLater();
    }

    std::mutex mutex_;
    std::vector<Exchange> waiting_;
    bool isStopped_ = false;
    std::map<QNetworkReply*, HttpCompletion> inFlight_;
    const int wakeUp_;
    std::thread thread_;
};

} // namespace

void sendHttpRequest(HttpRequest request, HttpCompletion completion) {
    if (!isWebAddress(QUrl(request.url))) {
        complete(std::move(completion), {HttpError{HttpErrorCode::BadUrl, u"bad URL"_s}});
    } else if (!QCoreApplication::instance()) {
        cancel(std::move(completion));
    } else {
        immortal<NetworkThread>().send({std::move(request), std::move(completion)});
    }
}

} // namespace kestova
