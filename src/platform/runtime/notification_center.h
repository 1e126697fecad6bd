#pragma once

#include "kestova/notifications.h"

#include <functional>
#include <memory>

namespace kestova {

/// Posted on the main thread, once for each real change of the application's state.
inline constexpr QLatin1StringView kApplicationWillResignActive{
    "UIApplicationWillResignActiveNotification"};
inline constexpr QLatin1StringView kApplicationDidBecomeActive{
    "UIApplicationDidBecomeActiveNotification"};

using NotificationHandler = std::function<void(const QVariantMap& userInfo)>;

/// Observing lasts as long as this is held.
using Observation = std::shared_ptr<const NotificationHandler>;

/// The handler runs on the thread that posts, and may still be running there when its observation
/// is dropped on another.
[[nodiscard]] Observation observeNotification(const QString& name, NotificationHandler handler);

} // namespace kestova
