/*
 * Bends a flat frame as if it turned about its own centre in front of the eye, and hands the bent
 * corners on in the picture's fractions. The last setAngle fixes the tilt that convertPoint and
 * frameCornerArray use, while transformAt takes any tilt it is given.
 */
#include "document/views/widgets/angle_tools.h"

#include "document/camera_picture.h"

#include <QtMath>

#include <cmath>

namespace kestova {
namespace {

constexpr double kMinAngle = 0.0001;
/// From the eye to the screen. QTransform::rotate has another built in.
constexpr double kViewDistance = 700;
constexpr QLatin1StringView kLeftRightMode{"LR"};

double shortening(double degrees) {
    return std::cos(qDegreesToRadians(degrees));
}

double depth(double degrees) {
    return std::sin(qDegreesToRadians(degrees)) / kViewDistance;
}

} // namespace

void KSVScanCameraAngleTools::setAngle(double angle, const std::optional<QString>& rotationMode) {
    // Clearing both axes first means that a new mode never combines with the old one.
    tilt_ = {};
    if (angle > kMinAngle) {
        (rotationMode == kLeftRightMode ? tilt_.leftRight : tilt_.topBottom) = angle;
    }
}

QTransform KSVScanCameraAngleTools::transformAt(Tilt tilt) const {
    const QPointF center = cameraViewFrameRect_.center();
    // The third column makes the divisor. At 30 degrees left-right, a point 100 right of the
    // centre lands at 86.6 / 1.071 = 80.8, and one 100 left at -86.6 / 0.929 = -93.3, so the left
    // side looks larger.
    const QTransform aboutOrigin(shortening(tilt.leftRight), 0, depth(tilt.leftRight),  //
                                 0, shortening(tilt.topBottom), -depth(tilt.topBottom), //
                                 0, 0, 1);
    return QTransform::fromTranslate(-center.x(), -center.y()) * aboutOrigin *
           QTransform::fromTranslate(center.x(), center.y());
}

DocCorners KSVScanCameraAngleTools::frameCornerArray() const {
    DocCorners corners = cornersOf(cameraViewFrameRect_);
    for (QPointF& corner : corners) {
        corner = toPictureFractions(convertPoint(corner));
    }
    return corners;
}

} // namespace kestova
