#pragma once

#include "document/views/widgets/camera_view.h"

namespace kestova {

/// A frame that shows how a passport is divided. One separator in the layout marks a light band
/// over the machine-readable zone; several are drawn as lines.
class OstraKSVPassportCameraView : public OstraKSVCameraView {
public:
    using OstraKSVCameraView::OstraKSVCameraView;

protected:
    QString tipsKeys(const QString& docType) const override;
    void paintInsideFrame(QPainter& painter) const override;
};

} // namespace kestova
