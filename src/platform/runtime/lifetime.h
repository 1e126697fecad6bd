#pragma once

#include <mutex>
#include <utility>

namespace kestova {

/// The process's one `T`, made on first use. It is never destroyed, because worker threads may
/// still use it while the process exits. A class with a private constructor befriends this.
template <class T>
T& immortal() {
    static T* const instance = new T;
    return *instance;
}

/// Wraps `callback` so that it does nothing once `owner` is gone, and keeps `owner` alive while it
/// runs. The callback may therefore capture `this`. `Owner` derives from enable_shared_from_this.
template <class Owner, class Callback>
auto weakly(Owner* owner, Callback callback) {
    return [weak = owner->weak_from_this(), callback = std::move(callback)](auto&&... args) {
        if (const auto alive = weak.lock()) {
            callback(std::forward<decltype(args)>(args)...);
        }
    };
}

/// A value that several threads read and replace. Readers get copies.
template <class T>
class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}

    T get() const {
        const std::lock_guard lock(mutex_);
        return value_;
    }

    /// The old value is destroyed outside the lock.
    void set(T value) { exchange(std::move(value)); }

    T exchange(T value) {
        const std::lock_guard lock(mutex_);
        return std::exchange(value_, std::move(value));
    }

    /// Runs `access` on the value under the lock; it must not call out or wait for another thread.
    template <class Access>
    auto with(Access&& access) {
        const std::lock_guard lock(mutex_);
        return std::forward<Access>(access)(value_);
    }

    template <class Access>
    auto with(Access&& access) const {
        const std::lock_guard lock(mutex_);
        return std::forward<Access>(access)(value_);
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};

} // namespace kestova
