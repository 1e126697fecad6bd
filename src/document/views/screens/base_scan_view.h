#pragma once

#include "document/views/parts/angle_tools.h"
#include "document/views/screens/doc_view.h"

namespace kestova {

class ImageView;

/// A frame in a dimmed surround, whose edges light up one by one and which tilts when a sub-task
/// asks for a tilted card. The whole screen dims while the page is processed.
class KSVBaseScanCameraView : public OstraKSVDocView,
                              public KSVScanCameraProtocol,
                              public KSVSampleScanCameraProtocol {
public:
    void stateDidUpdate(CaptureState state) override;

    void changeUIBaseAlgConfig(const KSVScanAlgorithm& algorithm) override;
    DocCorners frameCornerArray() const override { return cameraAngleTools_.frameCornerArray(); }

    void ligthAllFrame(bool isLit) override;
    void lightTop(bool isLit) override { light(lights_.top, isLit); }
    void lightBottom(bool isLit) override { light(lights_.bottom, isLit); }
    void lightLeft(bool isLit) override { light(lights_.left, isLit); }
    void lightRight(bool isLit) override { light(lights_.right, isLit); }
    void lightCorner(bool isLit) override { light(lights_.corners, isLit); }
    /// This frame has no part for the portrait.
    void lightFaceFrame(bool) override {}

protected:
    /// `cameraRect` is the frame's place on the screen.
    KSVBaseScanCameraView(const QRectF& cameraRect, QWidget* parent);

    const QRectF& cameraRect() const { return cameraAngleTools_.cameraViewFrameRect(); }

    // For the `paintEvent` of a subclass.

    void paintBackground(QPainter& painter, const QColor& color) const;
    /// Leaves the painter tilted like the frame.
    void paintFrame(QPainter& painter) const;

private:
    struct Lights {
        bool top = false;
        bool bottom = false;
        bool left = false;
        bool right = false;
        bool corners = true;
    };

    void light(bool& part, bool isLit);

    const QColor strokeColor_;
    KSVScanCameraAngleTools cameraAngleTools_;
    Lights lights_;
    ImageView* successView_;
    QWidget* toastMask_;
};

} // namespace kestova
