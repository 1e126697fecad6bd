#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace kestova {

/// The object name of an alert's widget. Its buttons are QAbstractButtons named "alertButton0",
/// "alertButton1" and so on, in their given order.
inline constexpr QLatin1StringView kAlertObjectName{"alert"};

struct AlertButton {
    QString title;
    /// Runs on the main thread, after the alert has closed. May be empty.
    std::function<void()> action;
};

/// A question that covers the screen until the user presses one of its buttons.
struct Alert {
    QString title;
    QString message;
    std::vector<AlertButton> buttons;
};

} // namespace kestova
