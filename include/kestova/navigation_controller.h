#pragma once

#include "kestova/export.h"
#include "kestova/view_controller.h"

#include <QBrush>
#include <QColor>

#include <memory>
#include <vector>

namespace kestova {

class NavigationView;

struct BarAppearance {
    /// Fills the bar and the status bar above it; a gradient in QGradient::ObjectMode spans both.
    QBrush background{Qt::white};
    QColor titleColor{0x14, 0x1B, 0x2D};
    bool hairline = true;
    StatusBarStyle statusBarStyle = StatusBarStyle::Default;
};

/// A stack of pages under a bar that shows the top page's title and button.
///
/// The stack changes at once; only the picture follows in an animation. A page that is pushed,
/// popped or covered gets its appear and disappear hooks while this controller is itself visible.
class KESTOVA_EXPORT NavigationController : public ViewController {
public:
    using Pages = std::vector<std::shared_ptr<ViewController>>;

    /// Makes a navigation controller, or one of a subclass, with its first page.
    template <class Controller = NavigationController>
    static std::shared_ptr<Controller> withRoot(std::shared_ptr<ViewController> root) {
        auto controller = std::make_shared<Controller>();
        controller->push(std::move(root), false);
        return controller;
    }

    /// The root comes first.
    const Pages& viewControllers() const { return pages_; }
    std::shared_ptr<ViewController> topViewController() const;

    // Each of these completes exactly once, also when it changes nothing.

    /// Ignores null, and a page that is already in use.
    void push(std::shared_ptr<ViewController> page, bool animated, Completion completion = {});
    /// The root is never popped.
    void pop(bool animated, Completion completion = {});
    /// Ignores a page that is not on the stack.
    void popTo(const std::shared_ptr<ViewController>& page, bool animated,
               Completion completion = {});
    /// Pages that leave from under the top get no hooks, because they had already disappeared.
    void setViewControllers(Pages pages, bool animated, Completion completion = {});

    const BarAppearance& barAppearance() const { return barAppearance_; }
    void setBarAppearance(const BarAppearance& appearance);

    bool isBarHidden() const { return barHidden_; }
    void setBarHidden(bool hidden);

    bool isBackGestureEnabled() const { return backGestureEnabled_; }
    void setBackGestureEnabled(bool enabled);

    StatusBarStyle preferredStatusBarStyle() const override;

protected:
    // An override calls these.
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    void viewDidDisappear() override;

private:
    friend class ViewController;

    NavigationView* navigationView() const;
    void changeTop(const std::shared_ptr<ViewController>& from, bool animated,
                   Completion completion);
    void finishTransition();
    void swipeBack();
    std::optional<BarButton> topBarButton();
    void refresh();

    Pages pages_;
    QPointer<QWidget> navigationView_;
    BarAppearance barAppearance_;
    bool barHidden_ = false;
    bool backGestureEnabled_ = true;
};

} // namespace kestova
