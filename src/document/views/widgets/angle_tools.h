#pragma once

#include "document/views/protocols.h"

#include <QRectF>
#include <QTransform>

#include <optional>

namespace kestova {

/// Tilts a frame in perspective about its centre, and tells where its corners then appear, so that
/// the engine judges the card against what the user sees.
class KSVScanCameraAngleTools {
public:
    /// In degrees.
    struct Tilt {
        /// Brings the left edge closer.
        double leftRight = 0;
        /// Brings the bottom edge closer.
        double topBottom = 0;
    };

    /// `frameRect` is on the screen.
    explicit KSVScanCameraAngleTools(const QRectF& frameRect) : cameraViewFrameRect_(frameRect) {}

    /// In degrees. Mode "LR" tilts left and right, any other top and bottom. Only a positive
    /// angle tilts.
    void setAngle(double angle, const std::optional<QString>& rotationMode);

    const QRectF& cameraViewFrameRect() const { return cameraViewFrameRect_; }
    Tilt tilt() const { return tilt_; }

    /// From the untilted plane to the screen, for any tilt on the way to the one that was set.
    QTransform transformAt(Tilt tilt) const;
    QPointF convertPoint(QPointF point) const { return transformAt(tilt_).map(point); }

    /// In fractions of the camera's picture.
    DocCorners frameCornerArray() const;

private:
    QRectF cameraViewFrameRect_;
    Tilt tilt_;
};

} // namespace kestova
