/*
 * Gives the capture screens their common ground: full-screen geometry, a way to pass on the user's
 * wish to quit, the brand line, and the toast and display lock that follow the capture state.
 */
#include "document/views/screens/doc_view.h"

#include "document/loading_toast.h"
#include "document/views/theme.h"
#include "document/views/view_utility.h"
#include "platform/devices/display.h"
#include "platform/ui/screen_metrics.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kBrandColorKey{"brand_text_color"};
constexpr QLatin1StringView kBrandText{"Powered by KESTOVA"};
constexpr int kBrandFontSize = 12;
// As shares of the screen's height.
constexpr double kBrandHeight = 0.03;
constexpr double kBrandTop = 0.97;
constexpr double kBrandTopAboveHomeIndicator = 0.95;

} // namespace

OstraKSVDocView::OstraKSVDocView(QWidget* parent) : QWidget(parent) {
    setGeometry(screenBounds());
}

void OstraKSVDocView::requestQuit() const {
    // Runs a copy, so the work stays alive even if it replaces the quit block or destroys this
    // view.
    if (const Work block = quitBlock_) {
        block();
    }
}

Label* OstraKSVDocView::poweredByKestova() {
    if (!poweredByLabel_) {
        poweredByLabel_ =
            new Label(kBrandText, systemFont(kBrandFontSize), docThemeColor(kBrandColorKey), this);
        // On a view 800 high the line spans 776 to 800, or 760 to 784 above a home indicator. The
        // place is worked out once, from the size at first use.
        const double top =
            OstraKSVViewUtility::isPhoneX() ? kBrandTopAboveHomeIndicator : kBrandTop;
        poweredByLabel_->setGeometry(
            QRectF(0, top * height(), width(), kBrandHeight * height()).toRect());
    }
    return poweredByLabel_;
}

// Confirming and Failed change nothing here, and Processing leaves the display lock as it was.
void OstraKSVDocView::updateToastAndAutoLock(CaptureState state) {
    if (state == CaptureState::Processing) {
        document::showToast();
    } else if (state == CaptureState::Capturing || state == CaptureState::Succeeded) {
        document::dismissToast();
        setIdleTimerDisabled(state == CaptureState::Capturing);
    }
}

} // namespace kestova
