#pragma once

#include "document/views/screens/doc_view.h"
#include "document/views/widgets/angle_tools.h"
#include "platform/ui/animated_value.h"

namespace kestova {

class ImageView;

/// A frame in a dimmed surround, whose edges light up one by one and which tilts when a sub-task
/// asks for a tilted card. The whole screen dims while the page is processed.
class KSVBaseScanCameraView : public OstraKSVDocView,
                              public KSVScanCameraProtocol,
                              public KSVSampleScanCameraProtocol {
public:
    void stateDidUpdate(CaptureState state) override;

    /// The frame swings into its tilt; its corners are at once those where it comes to rest.
    void changeUIBaseAlgConfig(const KSVScanAlgorithm& algorithm) override;
    DocCorners frameCornerArray() const override { return cameraAngleTools_.frameCornerArray(); }

    void ligthAllFrame(bool isLit) override;
    void lightTop(bool isLit) override { lightLayer(lights_.top, isLit); }
    void lightBottom(bool isLit) override { lightLayer(lights_.bottom, isLit); }
    void lightLeft(bool isLit) override { lightLayer(lights_.left, isLit); }
    void lightRight(bool isLit) override { lightLayer(lights_.right, isLit); }
    void lightCorner(bool isLit) override { lightLayer(lights_.corners, isLit); }
    /// This frame has no part for the portrait.
    void lightFaceFrame(bool) override {}

protected:
    /// `cameraRect` is the frame's place on the screen.
    KSVBaseScanCameraView(const QRectF& cameraRect, QWidget* parent);

    const QRectF& cameraRect() const { return cameraAngleTools_.cameraViewFrameRect(); }

    // For the `paintEvent` of a subclass.

    void drawBackgroundFrame(QPainter& painter, const QColor& color) const;
    /// Leaves the painter tilted like the frame.
    void drawCameraRect(QPainter& painter) const;

private:
    struct Lights {
        bool top = false;
        bool bottom = false;
        bool left = false;
        bool right = false;
        bool corners = true;
    };

    void lightLayer(bool& part, bool needlight);
    QTransform shownTilt() const;

    const QColor strokeColor_;
    KSVScanCameraAngleTools cameraAngleTools_;
    AnimatedValue leftRightTilt_{this};
    AnimatedValue topBottomTilt_{this};
    Lights lights_;
    ImageView* successView_;
    QWidget* toastMask_;
};

} // namespace kestova
