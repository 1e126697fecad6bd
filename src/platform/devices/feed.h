#pragma once

#include "platform/runtime/threads/work.h"

#include <memory>

namespace kestova {

/// A device delivers for as long as its feed is held. Dropping it, on any thread, never waits, so
/// one delivery may still be under way.
using Feed = std::shared_ptr<void>;

/// A feed that calls `stop` when it is dropped.
inline Feed makeFeed(Work stop) {
    struct Stopper {
        explicit Stopper(Work work) : stop(std::move(work)) {}
        ~Stopper() { stop(); }
        Work stop;
    };
    return std::make_shared<Stopper>(std::move(stop));
}

} // namespace kestova
