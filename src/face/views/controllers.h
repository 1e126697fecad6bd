#pragma once

#include "kestova/navigation_controller.h"
#include "kestova/view_controller.h"

namespace kestova {

/// The page that holds the scan screen. Its back button asks that screen, and closes nothing.
class NVXLynraViewController : public ViewController {
public:
    void backbtnPressed();

protected:
    void viewDidLoad() override;
};

/// Carries the face page under the theme's title bar.
class KFaceNavigationController : public NavigationController {
protected:
    void viewDidLoad() override;
};

} // namespace kestova
