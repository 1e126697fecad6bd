/*
 * Keeps a screen's controllers in a list from root to front, each with its view in the portrait
 * area. Every change first finishes the running transition, so that its settling is done before
 * the list is edited. A controller's screen_ is set when it joins the list and cleared when it
 * leaves, and present() refuses one that has it set.
 */
#include "platform/ui/screen/modal_stack.h"

#include "kestova/main_screen.h"

#include <algorithm>

namespace kestova {

void ModalStack::setRoot(const Controller& root) {
    transition_.finish();
    while (!controllers_.empty()) {
        dropFront();
    }
    if (root) {
        attach(root);
        root->beginAppearance(true);
        root->endAppearance();
    }
}

bool ModalStack::present(const Controller& controller, bool animated, Work completion) {
    transition_.finish();
    const Controller covered = front();
    // A refusal leaves the completion unposted; the caller has only the false result.
    if (!covered || !controller || controller->screen_ || controller->navigationController()) {
        return false;
    }
    attach(controller);
    covered->beginAppearance(false);
    controller->beginAppearance(true);
    transition_.run(
        animated,
        [view = controller->view(), height = screen_.portrait_->height()](double progress) {
            view->move(0, qRound(height * (1 - progress)));
        },
        [this, covered, controller] {
            // An appearance hook may have dismissed the controller before the slide began. Then
            // `covered` is the front again and must stay visible.
            covered->view()->setVisible(covered == front());
            covered->endAppearance();
            controller->endAppearance();
        },
        std::move(completion));
    return true;
}

void ModalStack::dismiss(const Controller& controller, bool animated, Work completion) {
    transition_.finish();
    // The root and controllers outside the list stay as they are, but the completion is still
    // posted, behind that of the transition just finished.
    if (controller == root() || std::ranges::count(controllers_, controller) == 0) {
        postCompletion(std::move(completion));
        return;
    }
    // With A, B, C and D in the list, dismissing B drops D and C at once, then slides B off A.
    while (above(controller)) {
        dropFront();
    }
    // Leaves the list before the slide, so front() already gives the controller underneath. The
    // view keeps its parent until the transition settles.
    std::erase(controllers_, controller);
    controller->dismissAlert();
    controller->screen_.clear();

    const Controller uncovered = front();
    uncovered->view()->show();
    screen_.restack();
    controller->beginAppearance(false);
    uncovered->beginAppearance(true);
    transition_.run(
        animated,
        [view = controller->view(), height = screen_.portrait_->height()](double progress) {
            view->move(0, qRound(height * progress));
        },
        [controller, uncovered] {
            detach(controller);
            controller->endAppearance();
            uncovered->endAppearance();
        },
        std::move(completion));
}

ModalStack::Controller ModalStack::root() const {
    return controllers_.empty() ? nullptr : controllers_.front();
}

ModalStack::Controller ModalStack::front() const {
    return controllers_.empty() ? nullptr : controllers_.back();
}

ModalStack::Controller ModalStack::above(const Controller& controller) const {
    auto found = std::ranges::find(controllers_, controller);
    return found == controllers_.end() || ++found == controllers_.end() ? nullptr : *found;
}

void ModalStack::attach(const Controller& controller) {
    controllers_.push_back(controller);
    controller->screen_ = &screen_;
    QWidget* view = controller->view();
    view->setParent(screen_.portrait_);
    view->setGeometry(screen_.portrait_->rect());
    view->show();
    screen_.restack();
}

void ModalStack::detach(const Controller& controller) {
    controller->dismissAlert();
    controller->screen_.clear();
    controller->view()->setParent(nullptr);
}

void ModalStack::dropFront() {
    // This copy keeps the controller alive for its hooks once the list has let go of it.
    const Controller controller = front();
    controllers_.pop_back();
    controller->beginAppearance(false);
    detach(controller);
    controller->endAppearance();
}

} // namespace kestova
