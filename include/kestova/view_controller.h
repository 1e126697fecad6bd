#pragma once

#include "kestova/alert.h"
#include "kestova/export.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kestova {

class MainScreen;
class NavigationController;

enum class StatusBarStyle {
    /// Whichever of the two others reads better on the navigation bar.
    Default,
    LightContent,
    DarkContent,
};

/// A button at one end of the navigation bar. It shows its text if it has one, else its image,
/// else a back arrow. Its widget is a QAbstractButton with the object name "back".
struct BarButton {
    enum class Side { Left, Right };

    Side side = Side::Left;
    QString text;
    /// Invalid for the colour of the title.
    QColor textColor;
    QImage image;
    QString accessibleName;
    std::function<void()> action;
};

/// One screenful: a widget, and the hooks that tell when it comes and goes.
///
/// A controller is held by `std::shared_ptr`. It may be made and released on any thread; all else
/// belongs to the main thread, where its widgets are also deleted.
class KESTOVA_EXPORT ViewController : public std::enable_shared_from_this<ViewController> {
public:
    /// Runs on the main thread, never inside the call that was given it. May be empty.
    using Completion = std::function<void()>;

    ViewController();
    virtual ~ViewController();

    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    /// Made on first use, white and as large as the screen; `viewDidLoad` then fills it.
    QWidget* view();
    bool isViewLoaded() const { return !view_.isNull(); }

    const QString& title() const { return title_; }
    void setTitle(const QString& title);

    /// Without one, every page but the first of a navigation controller has a plain back button.
    const std::optional<BarButton>& barButton() const { return barButton_; }
    void setBarButton(std::optional<BarButton> button);

    /// Whether the page does without that plain back button.
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides);

    /// Whether the view fills the screen, behind the navigation bar, instead of starting below it.
    bool extendsUnderBar() const { return extendsUnderBar_; }
    void setExtendsUnderBar(bool extends);

    /// The navigation controller that has this one as a page; null when there is none.
    std::shared_ptr<NavigationController> navigationController() const;

    /// True in `viewWillDisappear` and `viewDidDisappear` of a page that is leaving for good.
    bool isBeingPopped() const { return beingPopped_; }

    /// The screen that has this controller, even if another covers it; null when there is none.
    MainScreen* screen() const;

    /// Covers the screen with `controller`. False, and no completion, when this controller is on
    /// no screen or `controller` is already in use.
    bool present(std::shared_ptr<ViewController> controller, bool animated,
                 Completion completion = {});

    /// Takes this controller, or the navigation controller it is in, off the screen, with its alert
    /// and all that was presented after it. Completes also when it had not been presented.
    void dismiss(bool animated, Completion completion = {});

    /// The controller that was presented directly over this one; null when there is none.
    std::shared_ptr<ViewController> presentedViewController() const;

    /// Shows `alert` above everything else, and returns at once. False when this controller is on
    /// no screen or already has an alert. The pages of a navigation controller share one alert.
    bool presentAlert(Alert alert);
    bool hasAlert() const;

    /// Closes the alert without running any of its actions.
    void dismissAlert();

    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }

protected:
    virtual void viewDidLoad() {}
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}

    /// Asked of the top page before a swipe from the left edge pops it.
    virtual bool shouldBeginBackGesture() { return true; }

private:
    friend class ModalStack;
    friend class NavigationController;
    friend class PendingAlert;

    enum class Visibility { Hidden, Appearing, Shown, Disappearing };

    void beginAppearance(bool appearing);
    void endAppearance();
    void barItemsChanged();
    std::shared_ptr<ViewController> outermost() const;

    QPointer<QWidget> view_;
    QPointer<QWidget> alert_;
    QPointer<QWidget> screen_;
    std::weak_ptr<NavigationController> navigationController_;
    QString title_;
    std::optional<BarButton> barButton_;
    Visibility visibility_ = Visibility::Hidden;
    bool hidesBackButton_ = false;
    bool extendsUnderBar_ = false;
    bool beingPopped_ = false;
};

} // namespace kestova
