/*
 * Keeps a list of pages whose last one is on top, and turns pushes and pops into a new list for
 * setViewControllers(). That filters the list and, if the top differs, has changeTop() run the
 * appearance calls and the slide. refresh() copies the current state to the widgets and does
 * nothing until the view is loaded. The controller's own appearance hooks are passed on to the top
 * page.
 */
#include "kestova/navigation_controller.h"

#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/ui/screen/navigation_view.h"
#include "platform/ui/screen/transition.h"

#include <algorithm>

namespace kestova {
namespace {

/// How far the page underneath moves, as a part of the width, while the other slides over it.
constexpr double kParallax = 0.3;
constexpr int kDarkBarGray = 150;

bool contains(const NavigationController::Pages& pages,
              const std::shared_ptr<ViewController>& page) {
    return std::ranges::find(pages, page) != pages.end();
}

bool isDark(const QBrush& brush) {
    // A gradient is judged by its first stop. A fully transparent colour is not dark whatever its
    // value; an opaque gray of 149 is dark, one of 150 is not.
    const QColor color =
        brush.gradient() ? brush.gradient()->stops().first().second : brush.color();
    return color.alpha() > 0 && qGray(color.rgb()) < kDarkBarGray;
}

Transition::Step slide(QWidget* from, QWidget* to, bool backwards) {
    QWidget* upper = backwards ? from : to;
    QWidget* lower = backwards ? to : from;
    return [upper, lower, backwards](double progress) {
        // The part of the lower page that the upper one hides. At a width of 400, a push half done
        // has the new page at 200 and the old one at -60; a pop half done has the old page at 200
        // and the new one at -60.
        const double covered = backwards ? 1 - progress : progress;
        if (upper) {
            upper->move(qRound(upper->width() * (1 - covered)), upper->y());
        }
        if (lower) {
            lower->move(qRound(-lower->width() * kParallax * covered), lower->y());
        }
    };
}

} // namespace

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return pages_.empty() ? nullptr : pages_.back();
}

void NavigationController::push(std::shared_ptr<ViewController> page, bool animated,
                                Completion completion) {
    // Settling runs hooks that may change pages_, so the copy is taken afterwards.
    finishTransition();
    Pages pages = pages_;
    pages.push_back(std::move(page));
    setViewControllers(std::move(pages), animated, std::move(completion));
}

void NavigationController::pop(bool animated, Completion completion) {
    finishTransition();
    // With one page or none, null goes on to popTo(), which does not find it and leaves the pages
    // as they are.
    popTo(pages_.size() > 1 ? pages_[pages_.size() - 2] : nullptr, animated, std::move(completion));
}

void NavigationController::popTo(const std::shared_ptr<ViewController>& page, bool animated,
                                 Completion completion) {
    // The page itself stays: from A, B, C, going to B leaves A, B. An unknown page keeps the whole
    // list, so the top is unchanged and the completion is still posted.
    const auto found = std::ranges::find(pages_, page);
    setViewControllers({pages_.begin(), found == pages_.end() ? found : std::next(found)}, animated,
                       std::move(completion));
}

void NavigationController::setViewControllers(Pages pages, bool animated, Completion completion) {
    finishTransition();
    const auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
    const auto from = topViewController();
    // Emptied first, so that the search of pages_ below finds repeats within the new list.
    const Pages previous = std::exchange(pages_, {});
    for (auto& page : pages) {
        // Null, this controller itself, repeats and pages placed elsewhere are left out without
        // notice. With A and B here, a list of B, null, B, C becomes B, C.
        const bool usable =
            page && page != self && !contains(pages_, page) &&
            (contains(previous, page) || (!page->navigationController() && !page->screen_));
        if (usable) {
            page->navigationController_ = self;
            pages_.push_back(std::move(page));
        }
    }
    for (const auto& page : previous) {
        // The old top keeps its link for now; changeTop() cuts it after the disappearance hooks
        // have run.
        if (page != from && !contains(pages_, page)) {
            page->navigationController_.reset();
        }
    }

    if (from == topViewController()) {
        refresh();
        postCompletion(std::move(completion));
    } else {
        changeTop(from, animated, std::move(completion));
    }
}

void NavigationController::changeTop(const std::shared_ptr<ViewController>& from, bool animated,
                                     Completion completion) {
    const auto to = topViewController();
    // Replacing the top counts as a pop too: from A, B to A, C, page C comes in from underneath
    // while B slides off.
    const bool popped = from && !contains(pages_, from);
    // Before the view is loaded only the links need care; viewDidLoad() adds the page that is on
    // top by then.
    if (!navigationView()) {
        if (popped) {
            from->navigationController_.reset();
        }
        postCompletion(std::move(completion));
        return;
    }

    // While this controller is hidden, a hidden `to` gets no appearance hooks here;
    // viewWillAppear() starts them later.
    const bool visible = visibility_ == Visibility::Appearing || visibility_ == Visibility::Shown;
    if (from) {
        from->beingPopped_ = popped;
        from->beginAppearance(false);
    }
    if (to) {
        navigationView()->addPage(to->view(), !popped);
        to->beginAppearance(visible);
    }
    // Comes after the hooks, which may have changed the title or the bar, and before the slide, so
    // the page moves at its final size.
    refresh();

    const auto settle = [from, to, popped] {
        if (from) {
            from->view()->setParent(nullptr);
            from->endAppearance();
            from->beingPopped_ = false;
        }
        if (popped) {
            // Cut last, so that the page's viewDidDisappear() can still reach this controller.
            from->navigationController_.reset();
        }
        if (to) {
            to->endAppearance();
        }
    };
    navigationView()->transition().run(
        animated && visible,
        slide(from ? from->view() : nullptr, to ? to->view() : nullptr, popped), settle,
        std::move(completion));
}

void NavigationController::setBarAppearance(const BarAppearance& appearance) {
    barAppearance_ = appearance;
    refresh();
}

void NavigationController::setBarHidden(bool hidden) {
    barHidden_ = hidden;
    refresh();
}

void NavigationController::setBackGestureEnabled(bool enabled) {
    backGestureEnabled_ = enabled;
    refresh();
}

StatusBarStyle NavigationController::preferredStatusBarStyle() const {
    if (barAppearance_.statusBarStyle != StatusBarStyle::Default) {
        return barAppearance_.statusBarStyle;
    }
    return !barHidden_ && isDark(barAppearance_.background) ? StatusBarStyle::LightContent
                                                            : StatusBarStyle::DarkContent;
}

void NavigationController::viewDidLoad() {
    navigationView_ = new NavigationView(view(), weakly(this, [this] { swipeBack(); }));
    if (const auto top = topViewController()) {
        navigationView()->addPage(top->view(), true);
    }
    refresh();
}

void NavigationController::viewWillAppear() {
    if (const auto top = topViewController()) {
        top->beginAppearance(true);
    }
}

void NavigationController::viewDidAppear() {
    if (const auto top = topViewController()) {
        top->endAppearance();
    }
}

void NavigationController::viewWillDisappear() {
    // Lets a page that is still sliding in arrive before it is told to leave.
    finishTransition();
    if (const auto top = topViewController()) {
        top->beginAppearance(false);
    }
}

void NavigationController::viewDidDisappear() {
    if (const auto top = topViewController()) {
        top->endAppearance();
    }
}

NavigationView* NavigationController::navigationView() const {
    return static_cast<NavigationView*>(navigationView_.data());
}

void NavigationController::finishTransition() {
    if (navigationView()) {
        navigationView()->transition().finish();
    }
}

void NavigationController::swipeBack() {
    const auto top = topViewController();
    if (top && top->shouldBeginBackGesture()) {
        pop(true);
    }
}

std::optional<BarButton> NavigationController::topBarButton() {
    const auto top = topViewController();
    if (top && top->barButton()) {
        return top->barButton();
    }
    if (pages_.size() > 1 && !top->hidesBackButton()) {
        return BarButton{.accessibleName = u"Back"_s,
                         .action = weakly(this, [this] { pop(true); })};
    }
    return std::nullopt;
}

void NavigationController::refresh() {
    NavigationView* widgets = navigationView();
    if (!widgets) {
        return;
    }
    const auto top = topViewController();
    // The bar goes first, because layOutPage() reads its height and whether it is hidden.
    widgets->showBar(barAppearance_, top ? top->title() : QString(), topBarButton(), barHidden_);
    widgets->setSwipeEnabled(backGestureEnabled_ && pages_.size() > 1);
    // An unloaded page is skipped, since asking for its view would load it early.
    if (top && top->isViewLoaded()) {
        widgets->layOutPage(top->view(), top->extendsUnderBar());
    }
}

} // namespace kestova
