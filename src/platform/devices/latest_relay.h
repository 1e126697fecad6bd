#pragma once

#include "platform/runtime/lifetime.h"
#include "platform/runtime/threads/queues.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kestova {

/// Hands values to a slow consumer on its queue, in order. While the consumer is busy, only the
/// newest value waits. Copies are one relay; what waits when the last copy goes is dropped.
template <class T>
class LatestRelay {
public:
    using Consumer = std::function<void(const T&)>;

    LatestRelay(SerialQueue queue, Consumer consumer)
        : queue_(std::move(queue)), consumer_(std::move(consumer)) {}

    /// Any thread. Never waits.
    void operator()(T value) const {
        const bool alreadyQueued = waiting_->exchange(std::move(value)).has_value();
        if (!alreadyQueued) {
            queue_.async([weak = std::weak_ptr(waiting_), consumer = consumer_] {
                if (const std::optional<T> newest = take(weak.lock())) {
                    consumer(*newest);
                }
            });
        }
    }

private:
    using Slot = Guarded<std::optional<T>>;

    static std::optional<T> take(const std::shared_ptr<Slot>& slot) {
        return slot ? slot->exchange(std::nullopt) : std::nullopt;
    }

    SerialQueue queue_;
    Consumer consumer_;
    std::shared_ptr<Slot> waiting_ = std::make_shared<Slot>();
};

} // namespace kestova
