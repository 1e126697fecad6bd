#pragma once

#include "kestova/main_screen.h"
#include "kestova/navigation_controller.h"
#include "kestova/view_controller.h"

#include <QAbstractButton>
#include <QImage>
#include <QStringList>

#include <memory>
#include <optional>

namespace kestova::test {

struct ShownAlert {
    QString title;
    QString message;
    QStringList buttons;
};

/// A host as the SDK meets it, a screen that shows a page in a navigation controller, and the eyes
/// and the hand of its user. Make it before anything that puts widgets on the screen.
class Screen {
public:
    explicit Screen(QSize size = MainScreen::kDefaultSize);
    ~Screen();

    MainScreen* widget() const { return screen_.get(); }
    const std::shared_ptr<NavigationController>& navigation() const { return navigation_; }
    const std::shared_ptr<ViewController>& host() const { return host_; }

    /// Whether a controller has been presented over the host and not yet dismissed.
    bool isPresenting() const;

    /// The button with that object name, text or accessible name that a user could press now:
    /// visible, enabled and not covered. Null when there is none.
    QAbstractButton* button(const QString& name) const;

    /// Waits for that button and clicks it. False when it never came within reach.
    [[nodiscard]] bool press(const QString& name);

    /// Clicks, or drags from one point to the other, on whatever is uppermost there.
    void click(QPoint point);
    void drag(QPoint from, QPoint to);
    void pressKey(Qt::Key key);

    /// The texts of the visible labels and buttons, whether or not something lies over them.
    QStringList texts() const;
    [[nodiscard]] bool waitForText(const QString& text) const;

    /// The uppermost alert.
    std::optional<ShownAlert> alert() const;
    [[nodiscard]] std::optional<ShownAlert> waitForAlert() const;

    /// The first visible widget that is a `View`, or that has that object name; else null.
    template <class View>
    View* find() const {
        for (QWidget* widget : visibleWidgets()) {
            if (auto* view = dynamic_cast<View*>(widget)) {
                return view;
            }
        }
        return nullptr;
    }
    QWidget* find(const QString& objectName) const;

    QImage picture() const;
    QColor colorAt(QPoint point) const;

    /// Writes `name`.png into the folder that KESTOVA_SCREENSHOTS names, if that is set.
    void screenshot(const QString& name) const;

private:
    QWidgetList visibleWidgets() const;

    std::unique_ptr<MainScreen> screen_;
    std::shared_ptr<ViewController> host_;
    std::shared_ptr<NavigationController> navigation_;
};

/// As when the user turns to another application, and comes back.
void setApplicationActive(bool active);

} // namespace kestova::test
