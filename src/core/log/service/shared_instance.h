#pragma once

#include "platform/runtime/lifetime.h"

#include <memory>

namespace kestova {

/// Gives `T` one instance that can be dropped. Work under way keeps the one that it holds.
template <class T>
class SharedInstance {
public:
    static std::shared_ptr<T> sharedInstance() {
        return slot().with([](std::shared_ptr<T>& instance) {
            if (!instance) {
                instance = std::make_shared<T>();
            }
            return instance;
        });
    }

    /// The next `sharedInstance` makes a fresh one.
    static void destroy() { slot().set(nullptr); }

private:
    static auto& slot() { return immortal<Guarded<std::shared_ptr<T>>>(); }
};

} // namespace kestova
