#include "platform/runtime/threads/work.h"

#include <QtGlobal>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace kestova {

void runContained(const Work& work) noexcept {
    try {
        if (work) {
            work();
        }
    } catch (const std::exception& error) {
        qWarning("Kestova: uncaught exception: %s", error.what());
    } catch (...) {
        qWarning("Kestova: uncaught exception");
    }
}

void postAndWait(const std::function<void(Work)>& post, const Work& work) {
    std::mutex mutex;
    std::condition_variable released;
    bool isReleased = false;

    // The waiter wakes when the queue lets go of the work, whether or not it ran.
    std::shared_ptr<const Work> lent(&work, [&](const Work*) {
        const std::lock_guard lock(mutex);
        isReleased = true;
        released.notify_one();
    });
    post([lent = std::move(lent)] { runContained(*lent); });

    std::unique_lock lock(mutex);
    released.wait(lock, [&] { return isReleased; });
}

} // namespace kestova
