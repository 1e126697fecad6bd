#pragma once

#include "kestova/alert.h"
#include "kestova/view_controller.h"
#include "platform/runtime/threads/work.h"

#include <memory>

namespace kestova {

/// Shows `alert` on `controller` as soon as that has no other. When the controller is gone or on no
/// screen by then, `otherwise` runs instead. Main thread.
void presentAlertInTurn(const std::weak_ptr<ViewController>& controller, const Alert& alert,
                        const Work& otherwise = {});

} // namespace kestova
