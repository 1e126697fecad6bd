/*
 * Draws the frame of a scan screen and shows the capture state on top of it. A sub-task's angle
 * goes to the angle tools at once, for the engine's corners, while two animated values follow it
 * for the drawing. The lights are plain flags that the next paint reads. Subclasses call the two
 * drawing helpers from their paintEvent, the surround before the frame.
 */
#include "document/views/screens/base_scan_view.h"

#include "document/camera_picture.h"
#include "document/views/theme.h"
#include "document/views/widgets/frame_drawing.h"
#include "document/views/widgets/image_factory.h"
#include "platform/ui/widgets.h"

#include <QPainter>

namespace kestova {
namespace {

constexpr QLatin1StringView kLitColorKey{"kdoc_line_color_light"};
constexpr QColor kToastMaskColor{0, 0, 0, 128};
constexpr double kEdgeWidth = 4;
constexpr double kCornerWidth = 6;

} // namespace

KSVBaseScanCameraView::KSVBaseScanCameraView(const QRectF& cameraRect, QWidget* parent)
    : OstraKSVDocView(parent),
      strokeColor_(docThemeColor(kLitColorKey)),
      cameraAngleTools_(cameraRect),
      successView_(addSuccessView(this)),
      toastMask_(new QWidget(this)) {
    setViewFinderRect(toViewFinder(cameraRect));
    // The brand line is created by this very call, after the mask, and would lie above it. Moved
    // below, it dims with the rest of the screen.
    poweredByKestova()->stackUnder(toastMask_);
    setBackgroundColor(toastMask_, kToastMaskColor);
    toastMask_->setGeometry(rect());
    toastMask_->hide();
}

// Confirming and Failed leave the mask and the success mark as they were. Capturing clears both,
// so a retry starts clean.
void KSVBaseScanCameraView::stateDidUpdate(CaptureState state) {
    updateToastAndAutoLock(state);
    if (state == CaptureState::Processing) {
        toastMask_->show();
    } else if (state == CaptureState::Capturing || state == CaptureState::Succeeded) {
        toastMask_->hide();
        successView_->setVisible(state == CaptureState::Succeeded);
    }
}

void KSVBaseScanCameraView::changeUIBaseAlgConfig(const KSVScanAlgorithm& algorithm) {
    // Must come first, as the two glides read the tilt that this call sets.
    cameraAngleTools_.setAngle(algorithm.rotationAngle, algorithm.rotationMode);
    leftRightTilt_.glideTo(cameraAngleTools_.tilt().leftRight);
    topBottomTilt_.glideTo(cameraAngleTools_.tilt().topBottom);
}

// Uses the animated values of this moment, so during a swing the drawing differs from
// frameCornerArray.
QTransform KSVBaseScanCameraView::shownTilt() const {
    return cameraAngleTools_.transformAt({leftRightTilt_.value(), topBottomTilt_.value()});
}

void KSVBaseScanCameraView::ligthAllFrame(bool isLit) {
    lightTop(isLit);
    lightBottom(isLit);
    lightLeft(isLit);
    lightRight(isLit);
    lightFaceFrame(isLit);
}

void KSVBaseScanCameraView::lightLayer(bool& part, bool needlight) {
    // The exchange stores the new flag and returns the old one, so a repeated call causes no
    // repaint.
    if (std::exchange(part, needlight) != needlight) {
        update();
    }
}

void KSVBaseScanCameraView::drawBackgroundFrame(QPainter& painter, const QColor& color) const {
    // The tilt is mapped into the path and not set on the painter, so the surround still fills the
    // whole upright view. After drawCameraRect the painter is tilted already, and the opening
    // would be tilted twice.
    paintSurround(painter, rect(), shownTilt().map(roundedFramePath(cameraRect())), color);
}

void KSVBaseScanCameraView::drawCameraRect(QPainter& painter) const {
    const auto colorOf = [this](bool isLit) { return isLit ? strokeColor_ : QColor(Qt::white); };
    const auto paintEdge = [&](QPointF from, QPointF to, bool isLit) {
        QPainterPath edge(from);
        edge.lineTo(to);
        paintLine(painter, edge, colorOf(isLit), kEdgeWidth, Qt::RoundCap);
    };
    const auto [topLeft, topRight, bottomRight, bottomLeft] = cornersOf(cameraRect());
    constexpr QPointF kReachAcross(kDocCornerReach, 0);
    constexpr QPointF kReachDown(0, kDocCornerReach);
    constexpr QPointF kArcDown(0, kDocFrameRadius);

    // With `true` the tilt is combined with the painter's present transform instead of replacing
    // it.
    painter.setTransform(shownTilt(), true);
    paintEdge(topLeft + kReachDown, bottomLeft - kArcDown, lights_.left);
    paintEdge(topRight + kArcDown, bottomRight - kReachDown, lights_.right);
    paintEdge(topLeft + kReachAcross, topRight - kReachAcross, lights_.top);
    paintEdge(bottomLeft + kReachAcross, bottomRight - kReachAcross, lights_.bottom);
    // Painted last, so that the wider corner strokes lie over the ends of the edges.
    paintLine(painter, cornerPathWithFrameRect(cameraRect()), colorOf(lights_.corners),
              kCornerWidth);
}

} // namespace kestova
