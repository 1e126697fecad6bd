/*
 * Keeps one perspective transform for a frame and maps the frame's corners through it. setAngle
 * replaces the transform, and frameCornerArray then gives the tilted corners as fractions of the
 * picture.
 */
#include "document/views/parts/angle_tools.h"

#include "document/camera_picture.h"

#include <QtMath>

#include <cmath>

namespace kestova {
namespace {

constexpr double kMinAngle = 0.0001;
/// From the eye to the screen. QTransform::rotate has another built in.
constexpr double kViewDistance = 700;
constexpr QLatin1StringView kLeftRightMode{"LR"};

// At 30 degrees the shortening is 0.866 and the depth 0.5 / 700. In mode "LR" a point at x = -100
// is divided by 0.929 and lands at -93, while x = 100 lands at 81, so the left side looks larger.
QTransform tiltAboutOrigin(double degrees, bool isLeftRight) {
    const double shortening = std::cos(qDegreesToRadians(degrees));
    const double depth = std::sin(qDegreesToRadians(degrees)) / kViewDistance;
    return isLeftRight ? QTransform(shortening, 0, depth, 0, 1, 0, 0, 0, 1)
                       : QTransform(1, 0, 0, 0, shortening, -depth, 0, 0, 1);
}

} // namespace

void KSVScanCameraAngleTools::setAngle(double angle, const std::optional<QString>& rotationMode) {
    // Starts from the identity, so tilts do not add up and an angle of 0 levels the frame.
    transform_.reset();
    if (angle > kMinAngle) {
        const QPointF center = cameraViewFrameRect_.center();
        // QTransform applies the leftmost factor first: the centre moves to the origin, the tilt
        // happens there, and the centre moves back.
        transform_ = QTransform::fromTranslate(-center.x(), -center.y()) *
                     tiltAboutOrigin(angle, rotationMode == kLeftRightMode) *
                     QTransform::fromTranslate(center.x(), center.y());
    }
}

DocCorners KSVScanCameraAngleTools::frameCornerArray() const {
    DocCorners corners = cornersOf(cameraViewFrameRect_);
    for (QPointF& corner : corners) {
        corner = toPictureFractions(convertPoint(corner));
    }
    return corners;
}

} // namespace kestova
