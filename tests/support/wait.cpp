#include "support/wait.h"

#include "platform/runtime/threads/main_thread.h"
#include "platform/runtime/threads/queues.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace kestova::test {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    // Conditions that other threads fulfil raise no event here.
    QTimer poll;
    poll.start(2ms);

    const QDeadlineTimer deadline(limit);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void drainMainQueue() {
    const Recorder<bool> reached;
    postToMain([reached] { reached(true); });
    if (!reached.waitFor()) {
        qFatal("The main queue does not drain");
    }
}

void runInBackground(const std::function<void()>& work) {
    bool hasReturned = false;
    postToGlobal([&] {
        work();
        postToMain([&] { hasReturned = true; });
    });
    if (!waitUntil([&] { return hasReturned; })) {
        qFatal("The background work does not return");
    }
}

} // namespace kestova::test
