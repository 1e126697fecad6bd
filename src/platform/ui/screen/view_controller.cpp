/*
 * Gives a controller its view on first use, its bar settings, its place on a screen and its
 * appearance states. For a page inside a navigation controller, calls about the screen or an alert
 * go to outermost(), the controller at the end of that chain. beginAppearance() and
 * endAppearance() bracket a transition and run the hooks.
 */
#include "kestova/view_controller.h"

#include "kestova/main_screen.h"
#include "kestova/navigation_controller.h"
#include "platform/ui/screen/alert_view.h"
#include "platform/ui/screen/modal_stack.h"
#include "platform/ui/screen_metrics.h"
#include "platform/ui/widgets.h"

namespace kestova {

ViewController::ViewController() = default;

ViewController::~ViewController() {
    deleteOnMain(view_);
}

QWidget* ViewController::view() {
    if (!view_) {
        view_ = new QWidget;
        view_->resize(screenSize());
        setBackgroundColor(view_, Qt::white);
        // Called with the view already stored, so the hook may use view() without loading it
        // again.
        viewDidLoad();
    }
    return view_;
}

void ViewController::setTitle(const QString& title) {
    title_ = title;
    barItemsChanged();
}

void ViewController::setBarButton(std::optional<BarButton> button) {
    barButton_ = std::move(button);
    barItemsChanged();
}

void ViewController::setHidesBackButton(bool hides) {
    hidesBackButton_ = hides;
    barItemsChanged();
}

void ViewController::setExtendsUnderBar(bool extends) {
    extendsUnderBar_ = extends;
    barItemsChanged();
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    return navigationController_.lock();
}

MainScreen* ViewController::screen() const {
    return static_cast<MainScreen*>(outermost()->screen_.data());
}

bool ViewController::present(std::shared_ptr<ViewController> controller, bool animated,
                             Completion completion) {
    MainScreen* host = screen();
    // The new controller goes over the screen's front one, which need not be this one. A false
    // result leaves the completion unposted.
    return host && host->modalStack_->present(controller, animated, std::move(completion));
}

void ViewController::dismiss(bool animated, Completion completion) {
    // Also without a place on the screen: an earlier dismissal may still be sliding the view out,
    // and this completion must not overtake it.
    if (MainScreen* host = screen() ? screen() : MainScreen::current()) {
        // From a page, this takes down its whole navigation controller and whatever is presented
        // above it.
        host->modalStack_->dismiss(outermost(), animated, std::move(completion));
    } else {
        postCompletion(std::move(completion));
    }
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    const MainScreen* host = screen();
    return host ? host->modalStack_->above(outermost()) : nullptr;
}

bool ViewController::presentAlert(Alert alert) {
    MainScreen* host = screen();
    // Pages of one navigation controller share a single alert slot.
    if (!host || hasAlert()) {
        return false;
    }
    const auto owner = outermost();
    // Held weakly, so that an open alert does not keep its controller alive.
    owner->alert_ = new AlertView(std::move(alert), [weak = std::weak_ptr(owner)] {
        if (const auto alive = weak.lock()) {
            alive->dismissAlert();
        }
    });
    host->addAlert(owner->alert_);
    return true;
}

bool ViewController::hasAlert() const {
    return !outermost()->alert_.isNull();
}

void ViewController::dismissAlert() {
    // The slot is emptied first, so a second call does nothing.
    if (const QPointer<QWidget> alert = std::exchange(outermost()->alert_, nullptr)) {
        // Has to be read before the parent is cut off. That cut hides the alert at once, so
        // restack() passes it over for input although its deletion comes later.
        MainScreen* host = MainScreen::holding(alert);
        alert->setParent(nullptr);
        deleteOnMain(alert);
        host->restack();
    }
}

void ViewController::beginAppearance(bool appearing) {
    const bool visible = visibility_ == Visibility::Appearing || visibility_ == Visibility::Shown;
    // Repeated calls do nothing, but a change of direction midway is taken: Appearing goes
    // straight to Disappearing without viewDidAppear().
    if (appearing == visible) {
        return;
    }
    visibility_ = appearing ? Visibility::Appearing : Visibility::Disappearing;
    // Loads the view if need be, so viewDidLoad() runs before the first viewWillAppear().
    view();
    appearing ? viewWillAppear() : viewWillDisappear();
}

void ViewController::endAppearance() {
    // Hidden and Shown fall through both branches, so a doubled call runs no hook.
    if (visibility_ == Visibility::Appearing) {
        visibility_ = Visibility::Shown;
        viewDidAppear();
    } else if (visibility_ == Visibility::Disappearing) {
        visibility_ = Visibility::Hidden;
        viewDidDisappear();
    }
}

void ViewController::barItemsChanged() {
    if (const auto navigation = navigationController()) {
        navigation->refresh();
    }
}

std::shared_ptr<ViewController> ViewController::outermost() const {
    const auto navigation = navigationController();
    // Climbs through nested navigation controllers. The outermost one must be owned by a shared
    // pointer.
    return navigation ? navigation->outermost()
                      : std::const_pointer_cast<ViewController>(shared_from_this());
}

} // namespace kestova
