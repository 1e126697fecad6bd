/*
 * Shows a host page on a main screen and acts on it as a user would, with mouse and key events
 * sent straight to the widgets. Buttons, texts and named widgets are looked up afresh among the
 * visible widgets at each call, and the waiting methods repeat such a lookup until it succeeds or
 * the wait gives up. Construction and destruction drain the main queue, so that work queued there
 * runs before the test goes on.
 */
#include "support/screen.h"

#include "platform/runtime/literals.h"
#include "platform/ui/screen/alert_view.h"
#include "support/wait.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace kestova::test {
namespace {

void sendMouse(QWidget* target, QEvent::Type type, QPoint global) {
    // On release the left button is still the cause of the event, but no longer among the buttons
    // held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, target->mapFromGlobal(global), global, Qt::LeftButton, held, {});
    QApplication::sendEvent(target, &event);
}

QPoint centerOn(const QWidget* screen, const QWidget* widget) {
    return widget->mapTo(screen, widget->rect().center());
}

} // namespace

Screen::Screen(QSize size)
    : screen_(std::make_unique<MainScreen>(nullptr, size)),
      host_(std::make_shared<ViewController>()),
      navigation_(NavigationController::withRoot(host_)) {
    host_->setTitle(u"Host"_s);
    screen_->setRootViewController(navigation_);
    screen_->show();
    drainMainQueue();
}

Screen::~Screen() {
    // The screen is deleted while the two references below still hold their controllers.
    screen_.reset();
    navigation_.reset();
    host_.reset();
    // Deleting a view can release a controller, whose own view is deleted one turn later.
    drainMainQueue();
    drainMainQueue();
}

bool Screen::isPresenting() const {
    return host_->presentedViewController() != nullptr;
}

QAbstractButton* Screen::button(const QString& name) const {
    for (QWidget* widget : visibleWidgets()) {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        // `childAt` gives the uppermost child at the button's centre, so a button that lies under
        // an alert fails the last comparison. The name may match any one of the three texts.
        if (button && button->isEnabled() &&
            QStringList{button->objectName(), button->text(), button->accessibleName()}.contains(
                name) &&
            screen_->childAt(centerOn(screen_.get(), button)) == button) {
            return button;
        }
    }
    return nullptr;
}

bool Screen::press(const QString& name) {
    if (!waitUntil([&] { return button(name) != nullptr; })) {
        return false;
    }
    click(centerOn(screen_.get(), button(name)));
    return true;
}

void Screen::click(QPoint point) {
    drag(point, point);
}

void Screen::drag(QPoint from, QPoint to) {
    // The press may delete its widget. The pointer then becomes null and the release is skipped.
    const QPointer<QWidget> target = screen_->childAt(from);
    if (target) {
        sendMouse(target, QEvent::MouseButtonPress, screen_->mapToGlobal(from));
    }
    // The release goes to the widget that was pressed even when `to` lies outside it, as with Qt's
    // own mouse grab. No move events are sent between the two.
    if (target) {
        sendMouse(target, QEvent::MouseButtonRelease, screen_->mapToGlobal(to));
    }
}

void Screen::pressKey(Qt::Key key) {
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::NoModifier);
        // The focus is looked up for each event, since the key press may move it; without a
        // focused widget the screen itself gets the key.
        QApplication::sendEvent(screen_->focusWidget() ? screen_->focusWidget() : widget(), &event);
    }
}

QStringList Screen::texts() const {
    QStringList texts;
    for (QWidget* widget : visibleWidgets()) {
        if (const auto* label = qobject_cast<QLabel*>(widget)) {
            texts << label->text();
        } else if (const auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts << button->text();
        }
    }
    // Buttons that show only an icon, and empty labels, would otherwise add empty strings.
    texts.removeAll(QString());
    return texts;
}

bool Screen::waitForText(const QString& text) const {
    return waitUntil([&] { return texts().contains(text); });
}

std::optional<ShownAlert> Screen::alert() const {
    const auto views = screen_->findChildren<QWidget*>(kAlertObjectName);
    if (views.isEmpty()) {
        return std::nullopt;
    }
    // The cast is unchecked: it relies on this object name being given to `AlertView` widgets
    // alone.
    const Alert& alert = static_cast<AlertView*>(views.last())->alert();
    ShownAlert shown{alert.title, alert.message};
    for (const AlertButton& button : alert.buttons) {
        shown.buttons << button.title;
    }
    return shown;
}

std::optional<ShownAlert> Screen::waitForAlert() const {
    return waitUntil([&] { return alert().has_value(); }) ? alert() : std::nullopt;
}

QWidget* Screen::find(const QString& objectName) const {
    for (QWidget* widget : visibleWidgets()) {
        if (widget->objectName() == objectName) {
            return widget;
        }
    }
    return nullptr;
}

QImage Screen::picture() const {
    return screen_->grab().toImage();
}

QColor Screen::colorAt(QPoint point) const {
    // The grabbed picture starts at `point`, so the wanted pixel is at (0, 0) in it.
    return screen_->grab(QRect(point, QSize(1, 1))).toImage().pixelColor(0, 0);
}

void Screen::screenshot(const QString& name) const {
    const QString folder = qEnvironmentVariable("KESTOVA_SCREENSHOTS");
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        picture().save(QDir(folder).filePath(name + ".png"_L1));
    }
}

QWidgetList Screen::visibleWidgets() const {
    QWidgetList widgets = screen_->findChildren<QWidget*>();
    // `isVisible` is also false for a widget whose ancestor is hidden, so whole hidden pages drop
    // out.
    widgets.removeIf([](const QWidget* widget) { return !widget->isVisible(); });
    return widgets;
}

void setApplicationActive(bool active) {
    // Only emits the signal: its listeners react, while `QGuiApplication::applicationState` keeps
    // its value.
    Q_EMIT qGuiApp->applicationStateChanged(active ? Qt::ApplicationActive
                                                   : Qt::ApplicationInactive);
}

} // namespace kestova::test
