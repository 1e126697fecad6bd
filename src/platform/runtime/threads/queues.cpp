#include "platform/runtime/threads/queues.h"

#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace kestova {
namespace {

constexpr auto kIdleThreadLifetime = 10s;
constexpr std::size_t kMaxThreadNameLength = 15;
constexpr char kPoolThreadName[] = "kestova.global";

void nameThisThread(const std::string& label) {
    const std::size_t excess = label.size() - std::min(label.size(), kMaxThreadNameLength);
    pthread_setname_np(pthread_self(), label.c_str() + excess);
}

/// Takes the oldest work and runs it, and destroys it, without the lock.
void runOldest(std::deque<Work>& pending, std::unique_lock<std::mutex>& lock) {
    Work work = std::move(pending.front());
    pending.pop_front();
    lock.unlock();
    runContained(work);
    work = nullptr;
    lock.lock();
}

/// QThreadPool does not serve here: it is bounded, and the application joins it when it ends.
class ThreadPool {
public:
    void post(Work work) {
        const std::lock_guard lock(mutex_);
        pending_.push_back(std::move(work));
        ++unfinished_;
        if (unfinished_ > threads_) {
            ++threads_;
            std::thread([this] { serve(); }).detach();
        } else {
            workArrived_.notify_one();
        }
    }

    bool waitUntilIdle(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return becameIdle_.wait_for(lock, limit, [this] { return unfinished_ == 0; });
    }

private:
    void serve() {
        nameThisThread(kPoolThreadName);
        std::unique_lock lock(mutex_);
        const auto hasWork = [this] { return !pending_.empty(); };
        while (workArrived_.wait_for(lock, kIdleThreadLifetime, hasWork)) {
            runOldest(pending_, lock);
            if (--unfinished_ == 0) {
                becameIdle_.notify_all();
            }
        }
        --threads_;
    }

    std::mutex mutex_;
    std::condition_variable workArrived_;
    std::condition_variable becameIdle_;
    std::deque<Work> pending_;
    std::size_t unfinished_ = 0;
    std::size_t threads_ = 0;
};

} // namespace

void postToGlobal(Work work) {
    immortal<ThreadPool>().post(std::move(work));
}

bool waitForGlobalQueue(std::chrono::milliseconds limit) {
    return immortal<ThreadPool>().waitUntilIdle(limit);
}

class SerialQueue::State : public std::enable_shared_from_this<State> {
public:
    explicit State(std::string label) : label_(std::move(label)) {}

    void async(Work work) {
        const std::lock_guard lock(mutex_);
        pending_.push_back(std::move(work));
        if (!std::exchange(isBusy_, true)) {
            drainInBackground();
        }
    }

    /// Runs `work` on the calling thread once the work before it is done, with the queue held.
    void runHere(const Work& work) {
        std::unique_lock lock(mutex_);
        if (isBusy_) {
            const auto turn = std::make_shared<Turn>();
            pending_.push_back([turn] { turn->lend(); });
            lock.unlock();
            turn->use(runner_, work);
            return;
        }
        isBusy_ = true;
        runner_ = std::this_thread::get_id();
        lock.unlock();
        runContained(work);
        lock.lock();
        runner_ = std::thread::id();
        isBusy_ = !pending_.empty();
        if (isBusy_) {
            drainInBackground();
        }
    }

    bool isCurrent() const { return runner_ == std::this_thread::get_id(); }

private:
    /// A place in the queue that the queue's thread lends to a caller of `sync`, and waits for.
    class Turn {
    public:
        /// On the queue's thread.
        void lend() {
            std::unique_lock lock(mutex_);
            isLent_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return isDone_; });
        }

        /// On the caller's thread. The lock is not held while `work` runs.
        void use(std::atomic<std::thread::id>& runner, const Work& work) {
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return isLent_; });
            }
            const std::thread::id queueThread = runner.exchange(std::this_thread::get_id());
            runContained(work);
            runner = queueThread;
            {
                const std::lock_guard lock(mutex_);
                isDone_ = true;
            }
            changed_.notify_all();
        }

    private:
        std::mutex mutex_;
        std::condition_variable changed_;
        bool isLent_ = false;
        bool isDone_ = false;
    };

    void drainInBackground() {
        postToGlobal([self = shared_from_this()] { self->drain(); });
    }

    void drain() {
        nameThisThread(label_);
        std::unique_lock lock(mutex_);
        runner_ = std::this_thread::get_id();
        while (!pending_.empty()) {
            runOldest(pending_, lock);
        }
        runner_ = std::thread::id();
        isBusy_ = false;
        lock.unlock();
        nameThisThread(kPoolThreadName);
    }

    const std::string label_;
    std::mutex mutex_;
    std::deque<Work> pending_;
    bool isBusy_ = false;
    std::atomic<std::thread::id> runner_;
};

SerialQueue::SerialQueue(std::string label) : state_(std::make_shared<State>(std::move(label))) {}

void SerialQueue::async(Work work) const {
    state_->async(std::move(work));
}

void SerialQueue::sync(const Work& work) const {
    const auto state = state_; // The work may destroy this queue's owner.
    if (state->isCurrent()) {
        runContained(work);
    } else {
        state->runHere(work);
    }
}

bool SerialQueue::isCurrent() const {
    return state_->isCurrent();
}

} // namespace kestova
