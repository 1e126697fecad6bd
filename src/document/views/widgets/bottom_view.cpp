/*
 * Follows the capture state with a line of text and one set of buttons at a time, and passes
 * clicks on to a delegate. stateDidUpdate picks the strings key, and present then sets the buttons
 * and the text together. Everything starts hidden or blank until the first state arrives.
 */
#include "document/views/widgets/bottom_view.h"

#include "core/theme/mosaic_config.h"
#include "document/views/theme.h"
#include "platform/ui/screen_metrics.h"
#include "platform/ui/widgets.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kBackgroundColorKey{"kdoc_message_view_bg_color"};
constexpr QLatin1StringView kStatusColorKey{"kdoc_message_tips_color"};
constexpr QLatin1StringView kShutterColorKey{"kdoc_confirm_btn_normal_color"};
constexpr QLatin1StringView kChoiceKeyPrefix{"kdoc_"};

constexpr int kStatusFontSize = 16;
// The x is kept free on the right as well, when updateStatusText works out the width.
constexpr QPoint kStatusOrigin{10, 20};
constexpr double kChoicesTop = 86;
constexpr double kShutterCenterY = 102;

} // namespace

OstraKSVMosaicBottomView::OstraKSVMosaicBottomView(QWidget* parent)
    : QWidget(parent),
      statusLabel_(
          new Label({}, systemFont(kStatusFontSize), docThemeColor(kStatusColorKey), this)),
      choices_(kChoiceKeyPrefix, kChoicesTop, this),
      captureButton_(new KSVCaptureButton({screenSize().width() / 2.0, kShutterCenterY},
                                          docThemeColor(kBackgroundColorKey),
                                          docThemeColor(kShutterColorKey), this)) {
    setBackgroundColor(this, docThemeColor(kBackgroundColorKey));
    statusLabel_->move(kStatusOrigin);
    // The choice buttons hide themselves when made, but the shutter does not, so it is hidden here
    // until a capture begins.
    captureButton_->hide();
    forwardClicks(captureButton_, &IKSVButtonClickDelegate::captureButtonClicked);
    forwardClicks(choices_.submit, &IKSVButtonClickDelegate::confirmButtonClicked);
    forwardClicks(choices_.retake, &IKSVButtonClickDelegate::retryButtonClicked);
}

void OstraKSVMosaicBottomView::forwardClicks(Button* button,
                                             void (IKSVButtonClickDelegate::*action)()) {
    // The delegate is looked up at the click and not at the connection. It can therefore be set or
    // replaced after construction, and a click without one does nothing.
    connect(button, &QAbstractButton::clicked, this, [this, action] {
        if (delegate_) {
            (delegate_->*action)();
        }
    });
}

void OstraKSVMosaicBottomView::setButtonClickDelegate(IKSVButtonClickDelegate* delegate) {
    delegate_ = delegate;
}

void OstraKSVMosaicBottomView::stateDidUpdate(CaptureState state) {
    // Read anew at each update, because the wording for capturing and confirming depends on the
    // page that is current at that time.
    const QString pageKey = KSVMosaicConfig::current()->currentDocType();
    switch (state) {
    case CaptureState::Capturing:
        present(state, "kdoc_capture_"_L1 + pageKey);
        break;
    case CaptureState::Confirming:
        present(state, "kdoc_confirm_"_L1 + pageKey);
        break;
    case CaptureState::Processing:
        present(state, u"kdoc_processing"_s);
        break;
    case CaptureState::Succeeded:
        present(state, u"kdoc_success"_s);
        break;
    case CaptureState::Failed:
        // Only the text goes; the buttons stay as the state before left them.
        updateStatusText({});
        break;
    }
}

void OstraKSVMosaicBottomView::present(CaptureState state, const QString& statusKey) {
    // Both are set each time, so that no state inherits a button from the last one. In Processing
    // and Succeeded neither condition holds, and the bar shows text alone.
    captureButton_->setVisible(state == CaptureState::Capturing);
    choices_.setVisible(state == CaptureState::Confirming);
    updateStatusText(OstraKDocLocalizedString::localizedStringWithKey(statusKey));
}

void OstraKSVMosaicBottomView::updateStatusText(const QString& text) {
    statusLabel_->setText(text);
    // The height depends on the text, so this must follow setText. On a screen 375 wide the line
    // gets 375 - 2 * 10 = 355.
    statusLabel_->fitHeight(screenSize().width() - 2 * kStatusOrigin.x());
}

} // namespace kestova
