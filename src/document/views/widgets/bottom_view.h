#pragma once

#include "document/views/protocols.h"
#include "document/views/widgets/buttons.h"

#include <QWidget>

namespace kestova {

/// The bar at the foot of the photograph screen: a status line over the shutter, or over the choice
/// between retaking and submitting.
class OstraKSVMosaicBottomView : public QWidget, public IKSVBaseView {
public:
    explicit OstraKSVMosaicBottomView(QWidget* parent);

    /// The layout has nothing to say about the bar.
    void setConfig(const QVariantMap&) override {}
    void setButtonClickDelegate(IKSVButtonClickDelegate* delegate) override;
    void stateDidUpdate(CaptureState state) override;

private:
    void forwardClicks(Button* button, void (IKSVButtonClickDelegate::*action)());
    void present(CaptureState state, const QString& statusKey);
    void updateStatusText(const QString& text);

    Label* statusLabel_;
    DocChoiceButtons choices_;
    KSVCaptureButton* captureButton_;
    IKSVButtonClickDelegate* delegate_ = nullptr;
};

} // namespace kestova
