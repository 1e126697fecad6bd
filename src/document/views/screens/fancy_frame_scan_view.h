#pragma once

#include "document/config/page.h"
#include "document/views/screens/doc_view.h"

namespace kestova {

class OstraKSVCameraView;
class OstraKSVInsetsLabelView;

/// The scan screen with the theme's card or passport frame, whose corners turn blue when the
/// document is found, and whose lines do when it is good.
class OstraKSVFancyFrameScanCameraView : public OstraKSVDocView,
                                         public KSVScanCameraProtocol,
                                         public OstraKSVFancyScanViewProtocol {
public:
    explicit OstraKSVFancyFrameScanCameraView(QWidget* parent);

    /// Builds the frame for a page. A layout that names no frame gets the card's.
    void setColl(const KSVCfgColl& coll, bool showPowerByKestova);

    void stateDidUpdate(CaptureState state) override;

    /// A band across the picture that holds the frame and its margins. It is also the view finder.
    DocCorners frameCornerArray() const override;

    void updateLocation(const std::optional<LYQuad>& points) override;
    void highlightForSuccess(bool isLit) override;
    void updateMessage(LYDocMessage code) override;
    void showImage(const QImage& image) override;

private:
    QRectF band() const;
    void light(bool corner, bool line);

    OstraKSVInsetsLabelView* tipLabel_;
    /// Null until the first page.
    OstraKSVCameraView* cameraView_ = nullptr;
    QString currentDocType_;
};

} // namespace kestova
