#include "platform/ui/screen/alert_queue.h"

#include "platform/runtime/literals.h"
#include "platform/runtime/threads/timer.h"

namespace kestova {
namespace {

constexpr auto kRetryInterval = 100ms;

} // namespace

void presentAlertInTurn(const std::weak_ptr<ViewController>& controller, const Alert& alert,
                        const Work& otherwise) {
    const auto presenter = controller.lock();
    if (presenter && presenter->hasAlert()) {
        postToMainAfter(kRetryInterval, [=] { presentAlertInTurn(controller, alert, otherwise); });
    } else if (!(presenter && presenter->presentAlert(alert)) && otherwise) {
        otherwise();
    }
}

} // namespace kestova
