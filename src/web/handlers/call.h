#pragma once

#include "kestova/js_api_handler.h"
#include "platform/runtime/values.h"
#include "platform/ui/screen/controller_value.h"

#include <memory>

namespace kestova {

// What a handler reads from a call. A page may send anything, so nothing here converts.

/// Null when the calling page is covered or was popped.
inline std::shared_ptr<ViewController> callingPage(const QVariantMap& context) {
    return viewControllerIn(context.value(kKSVViewControllerKey));
}

/// Empty when the member is missing or no text.
inline QString textMember(const QVariantMap& data, QLatin1StringView key) {
    return textValue(data.value(key)).value_or(QString());
}

} // namespace kestova
