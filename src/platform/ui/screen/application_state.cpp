/*
 * Turns Qt's application state into a pair of notifications and passes screen changes to Qt's
 * accessibility layer. The relay remembers the last state and posts only when active flips.
 */
#include "platform/ui/screen/application_state.h"

#include "kestova/notifications.h"
#include "platform/runtime/notification_center.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QWidget>

#include <utility>

namespace kestova {

void relayApplicationState(QObject* context) {
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, context,
                     [](Qt::ApplicationState state) {
                         // Starts as true, so a first change to active posts nothing. Of Active,
                         // Inactive, Hidden, Active, the second posts the resignation, the third
                         // nothing and the last the activation.
                         static bool wasActive = true;
                         const bool active = state == Qt::ApplicationActive;
                         if (std::exchange(wasActive, active) != active) {
                             postNotification(active ? kApplicationDidBecomeActive
                                                     : kApplicationWillResignActive);
                         }
                     });
}

bool isScreenReaderRunning() {
    return QAccessible::isActive();
}

void announceScreenChange(QWidget* view) {
    view->setFocus();
    QAccessibleEvent event(view, QAccessible::DialogStart);
    QAccessible::updateAccessibility(&event);
}

} // namespace kestova
