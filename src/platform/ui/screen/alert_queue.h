#pragma once

#include "kestova/alert.h"
#include "kestova/view_controller.h"
#include "platform/runtime/threads/work.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace kestova {

/// An alert that waits for its turn on a controller, or is up there. Main thread.
class PendingAlert : public std::enable_shared_from_this<PendingAlert> {
public:
    PendingAlert(std::weak_ptr<ViewController> controller, Alert alert, Work otherwise);

    /// Takes the alert away, whether it still waits or is up, and runs none of its actions nor
    /// `otherwise`. An alert that has already been answered stays answered.
    void withdraw();

private:
    friend std::shared_ptr<PendingAlert> presentAlertInTurn(
        const std::weak_ptr<ViewController>& controller, const Alert& alert, const Work& otherwise);

    void tryToShow();

    std::weak_ptr<ViewController> controller_;
    /// Until it is shown or withdrawn.
    std::optional<Alert> alert_;
    Work otherwise_;
    /// Once it is shown.
    QPointer<QWidget> view_;
};

/// Shows `alert` on `controller` as soon as that has no other. When the controller is gone or on no
/// screen by then, `otherwise` runs instead. The caller may keep the handle to withdraw the alert.
std::shared_ptr<PendingAlert> presentAlertInTurn(const std::weak_ptr<ViewController>& controller,
                                                 const Alert& alert, const Work& otherwise = {});

} // namespace kestova
