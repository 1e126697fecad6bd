#pragma once

#include "document/config/page.h"
#include "document/views/screens/base_scan_view.h"
#include "document/views/widgets/buttons.h"

#include <memory>
#include <vector>

namespace kestova {

class DocTipLabel;

/// The screen of the scan with confirmation. Its scan page has a card-shaped frame with guide
/// icons; its confirm page has the still picture, and the choice between submitting and retaking.
class KSVScanWithConfirmCameraView : public KSVBaseScanCameraView {
public:
    KSVScanWithConfirmCameraView(const KSVCfgColl& coll, bool showBrand, QWidget* parent);

    /// Takes the tip and the guide icons of another page.
    void updateColl(const KSVCfgColl& coll);
    void setBtnClickDelegate(std::weak_ptr<IKSVScanConfirmDelegate> delegate);

    /// Comes with a white flash, and stays until the next sub-task or the capturing state.
    void showConfirmPage(const QImage& image);

    void changeUIBaseAlgConfig(const KSVScanAlgorithm& algorithm) override;
    void stateDidUpdate(CaptureState state) override;

    /// Of exactly two texts, the first for Hong Kong and else the second; empty for any other
    /// count.
    static QString localizeStringWithArray(const QStringList& texts);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Guide {
        QImage image;
        QRectF frame;
    };

    /// The theme keys in which the two pages differ.
    struct PageLook;

    void drawGuideFrame(QPainter& painter) const;
    Guide guideFor(const KSVMaskIcons& icon) const;
    void flashScreen();
    void updateToConfirmPage(const QImage& image);
    void updateToScanPage();
    void apply(const PageLook& look);
    void tellDelegate(void (IKSVScanConfirmDelegate::*choice)()) const;

    DocTipLabel* tipLabel_;
    DocTipLabel* tipsDetailLabel_;
    DocChoiceButtons choices_;
    std::weak_ptr<IKSVScanConfirmDelegate> delegate_;
    std::vector<Guide> guides_;
    QColor backgroundColor_;
    /// Present on the confirm page.
    std::optional<QImage> stillPicture_;
};

} // namespace kestova
