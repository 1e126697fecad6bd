#pragma once

#include "kestova/navigation_controller.h"
#include "platform/runtime/threads/timer.h"

#include <QColor>

#include <optional>

namespace kestova {

/// The screen of a document session: the preview and the document view, under a title bar whose
/// button asks the view to quit. When it goes, the display locks again as the host had it.
class OstraKDocViewController : public ViewController {
public:
    /// Kept for subclasses; the bar takes its colours from the theme.
    std::optional<QColor> parentVCBarTintColor() const { return parentVCBarTintColor_; }
    void setParentVCBarTintColor(std::optional<QColor> color) { parentVCBarTintColor_ = color; }

protected:
    void viewDidLoad() override;
    void viewDidDisappear() override;

private:
    void btnPressed();

    std::optional<QColor> parentVCBarTintColor_;
    /// Runs after each press, so that a double tap counts once.
    Timer buttonLock_;
    bool wasIdleTimerDisabled_ = false;
};

/// Shows the document screen under the theme's title bar.
class KDocNavigationController : public NavigationController {
protected:
    void viewDidLoad() override;
};

} // namespace kestova
