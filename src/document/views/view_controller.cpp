#include "document/views/view_controller.h"

#include "core/theme/title_bar.h"
#include "document/views/screens/doc_view.h"
#include "document/views/theme.h"
#include "platform/devices/display.h"
#include "platform/runtime/lifetime.h"
#include "platform/ui/widgets.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kTitleKey{"kdoc_title"};
constexpr Timer::Duration kButtonLockTime = 1s;

} // namespace

void OstraKDocViewController::viewDidLoad() {
    wasIdleTimerDisabled_ = isIdleTimerDisabled();
    setBackgroundColor(view(), Qt::black);
    setExtendsUnderBar(true);
    setTitle(OstraKDocLocalizedString::localizedStringWithKey(kTitleKey));
    setBarButton(
        BarButton{.image = KSVMosaicConfig::current()->imageWithKey(kTitleBarBackKey),
                  .accessibleName = OstraKDocLocalizedString::localizedStringWithKey(kDocCloseKey),
                  .action = weakly(this, [this] { btnPressed(); })});
}

void OstraKDocViewController::viewDidDisappear() {
    setIdleTimerDisabled(wasIdleTimerDisabled_);
}

void OstraKDocViewController::btnPressed() {
    if (buttonLock_.isActive()) {
        return;
    }
    buttonLock_.start(kButtonLockTime, [] {});
    if (const auto* documentView = firstSubview<OstraKSVDocView>(view())) {
        documentView->requestQuit();
    }
}

void KDocNavigationController::viewDidLoad() {
    NavigationController::viewDidLoad();
    setBarAppearance(themedBarAppearance(*KSVMosaicConfig::current()));
}

} // namespace kestova
