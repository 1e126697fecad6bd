#pragma once

#include <condition_variable>
#include <mutex>

namespace kestova::gateway {

/// Holds replies back until a test lets them go.
class Gate {
public:
    void open() {
        const std::lock_guard lock(mutex_);
        isOpen_ = true;
        opened_.notify_all();
    }

    /// Whether a request has arrived here.
    bool isReached() const {
        const std::lock_guard lock(mutex_);
        return isReached_;
    }

    void pass() {
        std::unique_lock lock(mutex_);
        isReached_ = true;
        opened_.wait(lock, [this] { return isOpen_; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable opened_;
    bool isOpen_ = false;
    bool isReached_ = false;
};

} // namespace kestova::gateway
