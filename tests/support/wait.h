#pragma once

#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace kestova::test {

/// Long enough for a sanitizer on a busy machine. Only a failing test waits it out.
inline constexpr std::chrono::milliseconds kPatience = 60s;

/// Serves the main thread's events until `condition` holds. False when `limit` ran out first.
[[nodiscard]] bool waitUntil(const std::function<bool()>& condition,
                             std::chrono::milliseconds limit = kPatience);

/// Serves the main thread until everything that was queued for it before this call has run.
void drainMainQueue();

/// Runs `work` on a background thread, and serves the main thread until it has returned.
void runInBackground(const std::function<void()>& work);

/// Collects what a callback is given, on whatever thread. Copies share one record.
template <class T>
class Recorder {
public:
    void operator()(T value) const {
        values_->with([&](std::vector<T>& values) { values.push_back(std::move(value)); });
    }

    std::vector<T> values() const { return values_->get(); }
    std::size_t count() const { return values().size(); }
    T last() const { return values().at(count() - 1); }

    [[nodiscard]] bool waitFor(std::size_t expected = 1) const {
        return waitUntil([&] { return count() >= expected; });
    }

private:
    std::shared_ptr<Guarded<std::vector<T>>> values_ = std::make_shared<Guarded<std::vector<T>>>();
};

} // namespace kestova::test
