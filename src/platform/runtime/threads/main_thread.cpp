#include "platform/runtime/threads/main_thread.h"

#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/queues.h"

#include <QCoreApplication>
#include <QThread>

#include <deque>
#include <mutex>

namespace kestova {
namespace {

/// How long the end of the application waits for background work such as log writes.
constexpr auto kShutdownGrace = 1s;

/// The work travels through this queue's own mutex, and Qt only carries the wake-up, so that
/// ThreadSanitizer sees the ordering.
class MainQueue {
public:
    MainQueue() {
        qAddPostRoutine([] { immortal<MainQueue>().close(); });
    }

    void post(Work work) {
        const std::lock_guard lock(mutex_);
        QCoreApplication* application = isClosed_ ? nullptr : QCoreApplication::instance();
        if (!application) {
            return;
        }
        pending_.push_back(std::move(work));
        QMetaObject::invokeMethod(
            application, [] { immortal<MainQueue>().runNext(); }, Qt::QueuedConnection);
    }

private:
    void runNext() {
        std::unique_lock lock(mutex_);
        if (pending_.empty()) {
            return;
        }
        const Work work = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        runContained(work);
    }

    void close() {
        std::deque<Work> dropped;
        {
            const std::lock_guard lock(mutex_);
            isClosed_ = true;
            dropped.swap(pending_);
        }
        dropped.clear(); // Wakes the threads that wait in runOnMain.
        waitForGlobalQueue(kShutdownGrace);
    }

    std::mutex mutex_;
    std::deque<Work> pending_;
    bool isClosed_ = false;
};

} // namespace

bool isMainThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && application->thread() == QThread::currentThread();
}

void postToMain(Work work) {
    immortal<MainQueue>().post(std::move(work));
}

void runOnMain(const Work& work) {
    if (!work) {
        return;
    }
    if (isMainThread()) {
        work();
    } else {
        postAndWait(postToMain, work);
    }
}

void runOnMainSoon(Work work) {
    if (isMainThread()) {
        runOnMain(work);
    } else {
        postToMain(std::move(work));
    }
}

} // namespace kestova
