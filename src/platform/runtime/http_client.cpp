/*
 * Checks a request's address, hands it to one network thread and posts its result to the
 * completion. `send` adds to a list under the mutex and writes to an eventfd; a notifier in the
 * thread's event loop then takes the list and starts a transfer for each entry. Transfers are kept
 * by their reply until it finishes, and those left when the loop quits are cancelled.
 */
#include "platform/runtime/http_client.h"

#include "platform/runtime/http_transfer.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/queues.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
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

/// The thread that owns the network manager, from the first request to the application's end.
/// Requests reach it through a mutex, and no Qt object is shared with it.
class NetworkThread {
public:
    NetworkThread() : wakeUp_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), thread_([this] { run(); }) {
        qAddPostRoutine([] { immortal<NetworkThread>().stop(); });
    }

    void send(Exchange exchange) {
        // The flag and the list share one lock, so an exchange is either listed before the stop,
        // and left to the thread, or cancelled here.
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
        // Joined without the lock, which `startWaiting` needs in order to see the stop.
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
                         [&](QNetworkReply* reply) { finish(manager, reply); });
        loop.exec();
        // The transfers' timers belong to this thread, so the transfers are destroyed here, while
        // the manager still exists.
        for (auto& [reply, transfer] : std::exchange(inFlight_, {})) {
            cancel(transfer->takeCompletion());
        }
    }

    /// False once the thread is to end.
    bool startWaiting(QNetworkAccessManager& manager) {
        std::unique_lock lock(mutex_);
        eventfd_t wakeUps = 0;
        // Sets the counter back to zero, however many writes it has gathered; left unread, the
        // descriptor would stay readable and the notifier would keep firing.
        eventfd_read(wakeUp_, &wakeUps);
        std::vector<Exchange> exchanges = std::exchange(waiting_, {});
        const bool goesOn = !isStopped_;
        lock.unlock();

        // Also done when stopping: what was still waiting lands in `inFlight_`, where `run`
        // cancels it once the loop has quit.
        for (auto& [request, completion] : exchanges) {
            auto transfer =
                std::make_unique<HttpTransfer>(std::move(request), std::move(completion));
            QNetworkReply* reply = transfer->start(manager);
            inFlight_.emplace(reply, std::move(transfer));
        }
        return goesOn;
    }

    void finish(QNetworkAccessManager& manager, QNetworkReply* reply) {
        if (auto exchange = inFlight_.extract(reply)) {
            // A redirect gives a new reply, and the same transfer goes back in under it, keeping
            // its completion.
            if (QNetworkReply* next = exchange.mapped()->finish(manager)) {
                inFlight_.emplace(next, std::move(exchange.mapped()));
            }
        }
        reply->deleteLater();
    }

    std::mutex mutex_;
    std::vector<Exchange> waiting_;
    bool isStopped_ = false;
    std::map<QNetworkReply*, std::unique_ptr<HttpTransfer>> inFlight_;
    const int wakeUp_;
    // Declared last, since the thread starts at once and uses the members above.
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
