#include "platform/ui/screen/alert_queue.h"

#include "platform/runtime/literals.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/runtime/threads/timer.h"

#include <utility>

namespace kestova {
namespace {

constexpr auto kRetryInterval = 100ms;

} // namespace

PendingAlert::PendingAlert(std::weak_ptr<ViewController> controller, Alert alert, Work otherwise)
    : controller_(std::move(controller)),
      alert_(std::move(alert)),
      otherwise_(std::move(otherwise)) {}

void PendingAlert::withdraw() {
    // Dropping the alert's copy also releases whatever its buttons hold.
    alert_.reset();
    otherwise_ = {};
    const auto owner = controller_.lock();
    if (owner && view_ && owner->outermost()->alert_ == view_) {
        owner->dismissAlert();
    }
}

void PendingAlert::tryToShow() {
    if (!alert_) {
        return;
    }
    const auto presenter = controller_.lock();
    if (presenter && presenter->hasAlert()) {
        postToMainAfter(kRetryInterval, [self = shared_from_this()] { self->tryToShow(); });
        return;
    }
    // Neither is kept once it is decided, so that what they hold goes with the alert.
    Alert alert = *std::exchange(alert_, std::nullopt);
    const Work otherwise = std::exchange(otherwise_, {});
    if (presenter && presenter->presentAlert(std::move(alert))) {
        view_ = presenter->outermost()->alert_;
    } else if (otherwise) {
        otherwise();
    }
}

std::shared_ptr<PendingAlert> presentAlertInTurn(const std::weak_ptr<ViewController>& controller,
                                                 const Alert& alert, const Work& otherwise) {
    const auto pending = std::make_shared<PendingAlert>(controller, alert, otherwise);
    pending->tryToShow();
    return pending;
}

AlertSequence::AlertSequence() : state_(std::make_shared<State>()) {}

void AlertSequence::add(std::weak_ptr<ViewController> controller, Alert alert,
                        AlertChoice overtaken) {
    state_->waiting.push_back({std::move(controller), std::move(alert), std::move(overtaken)});
    if (state_->waiting.size() == 1) {
        showFirst(state_);
    }
}

void AlertSequence::withdrawAll() {
    state_->waiting.clear();
    ++state_->turn;
    if (const auto shown = std::exchange(state_->shown, {})) {
        shown->withdraw();
    }
}

void AlertSequence::showFirst(const std::shared_ptr<State>& state) {
    // A copy, whose buttons answer in turn: a controller that cannot show it empties the line at
    // once.
    const std::weak_ptr<ViewController> controller = state->waiting.front().controller;
    Alert alert = state->waiting.front().alert;
    const std::weak_ptr<State> weakState = state;
    const quint64 turn = ++state->turn;
    // Every copy of the buttons holds this, so it goes once the alert has left the screen, or
    // could not come on. If that alert still has its turn then, it has gone without an answer. An
    // alert without buttons has no way out to answer with.
    const auto whenGone =
        alert.buttons.empty() ? nullptr : std::shared_ptr<void>(nullptr, [weakState, turn](void*) {
            postToMain([weakState, turn] {
                if (const auto alive = weakState.lock()) {
                    answer(alive, turn, 0);
                }
            });
        });
    for (std::size_t index = 0; index < alert.buttons.size(); ++index) {
        alert.buttons[index].action = [weakState, turn, index, whenGone] {
            if (const auto alive = weakState.lock()) {
                answer(alive, turn, index);
            }
        };
    }
    // A controller that cannot show this one cannot show those behind it either.
    const Work dropLine = [weakState] {
        if (const auto alive = weakState.lock()) {
            alive->waiting.clear();
            ++alive->turn;
        }
    };
    state->shown = presentAlertInTurn(controller, alert, dropLine);
}

void AlertSequence::answer(const std::shared_ptr<State>& state, quint64 turn, std::size_t button) {
    if (turn != state->turn || state->waiting.empty()) {
        return;
    }
    const Waiting answered = std::move(state->waiting.front());
    state->waiting.pop_front();
    state->shown.reset();
    ++state->turn;
    if (!state->waiting.empty()) {
        if (answered.overtaken) {
            answered.overtaken(button);
        }
        showFirst(state);
    } else if (button < answered.alert.buttons.size() && answered.alert.buttons[button].action) {
        answered.alert.buttons[button].action();
    }
}

} // namespace kestova
