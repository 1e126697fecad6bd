#pragma once

#include "kestova/view_controller.h"
#include "platform/runtime/values.h"

#include <memory>

namespace kestova {

/// The controller that a dictionary's value holds by a shared or a weak pointer; else null.
inline std::shared_ptr<ViewController> viewControllerIn(const QVariant& value) {
    if (const auto weak = valueAs<std::weak_ptr<ViewController>>(value)) {
        return weak->lock();
    }
    return valueAs<std::shared_ptr<ViewController>>(value).value_or(nullptr);
}

} // namespace kestova
