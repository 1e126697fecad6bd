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
    /// `frameRect` is on the screen.
    explicit KSVScanCameraAngleTools(const QRectF& frameRect) : cameraViewFrameRect_(frameRect) {}

    /// In degrees. Mode "LR" brings the left edge closer, any other the bottom edge. Only a
    /// positive angle tilts.
    void setAngle(double angle, const std::optional<QString>& rotationMode);

    const QRectF& cameraViewFrameRect() const { return cameraViewFrameRect_; }
    /// From the untilted plane to the screen.
    const QTransform& transform() const { return transform_; }
    QPointF convertPoint(QPointF point) const { return transform_.map(point); }

    /// In fractions of the camera's picture.
    DocCorners frameCornerArray() const;

private:
    QRectF cameraViewFrameRect_;
    QTransform transform_;
};

} // namespace kestova
