#include "platform/ui/screen/alert_queue.h"

#include "platform/runtime/literals.h"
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

} // namespace kestova
