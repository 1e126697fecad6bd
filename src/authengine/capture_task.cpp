/*
 * Shared groundwork for tasks that use the camera and show alerts on a host's controller. Both are
 * looked up in the pipeline when needed, and a flag remembers whether an alert on the host belongs
 * to this task.
 */
#include "authengine/capture_task.h"

#include "authengine/keys.h"

#include <utility>

namespace kestova {

void CaptureTask::reset() {
    IBioAuthTask::reset();
    dropCallbacks();
    // The flag is cleared even when the host is gone. Without it, a reset could close an alert
    // that someone else put on the host.
    if (const auto host = parentViewController(); std::exchange(hasAlertOnHost_, false) && host) {
        host->dismissAlert();
    }
}

std::shared_ptr<ViewController> CaptureTask::parentViewController() const {
    return pipeInfoObjectForKey<std::weak_ptr<ViewController>>(kParentViewControllerKey).lock();
}

bool CaptureTask::presentAlertOnHost(Alert alert) {
    // Once a button has closed this alert, any other on the host is not this task's to close.
    for (AlertButton& button : alert.buttons) {
        button.action = whileRunning([this, action = std::move(button.action)] {
            // Cleared before the action runs, because the action may present a new alert and set
            // the flag again.
            hasAlertOnHost_ = false;
            if (action) {
                action();
            }
        });
    }
    const auto host = parentViewController();
    hasAlertOnHost_ = host && host->presentAlert(std::move(alert));
    return hasAlertOnHost_;
}

std::shared_ptr<KestovaCameraService> CaptureTask::cameraService() const {
    return pipeObject<KestovaCameraService>(kCameraServiceClassName);
}

void CaptureTask::startCamera() const {
    if (const auto camera = cameraService()) {
        camera->startCamera();
    }
}

void CaptureTask::stopCamera() const {
    if (const auto camera = cameraService()) {
        camera->stopCamera();
    }
}

Work CaptureTask::answering(const CompletionCallback& completion) {
    // Copies the completion, so the work can outlive the caller's reference.
    return [completion] {
        if (completion) {
            completion(true, {});
        }
    };
}

} // namespace kestova
