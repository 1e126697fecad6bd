/*
 * Draws a passport's dividers inside the camera frame. Separator heights arrive as fractions of
 * the frame's height, become positions in the painter's coordinates, and are painted first as a
 * translucent band, if there is just one, and then as lines from side to side.
 */
#include "document/views/widgets/passport_camera_view.h"

#include "document/views/view_utility.h"
#include "document/views/widgets/frame_drawing.h"

#include <QPainter>

namespace kestova {
namespace {

// In fractions of the frame's height: an open passport's fold, and its machine-readable zone.
constexpr double kDefaultFold = 0.5;
constexpr double kDefaultZoneTop = 0.867;

constexpr QColor kBandColor{255, 255, 255, 140};

// With a frame top of 100 and a height of 200, the fraction 0.5 gives 200.
double heightAt(const QRectF& frame, const QVariant& fraction) {
    return frame.top() + doubleValue(fraction) * frame.height();
}

// The rectangle overshoots the left, right and bottom edges by one, and the intersection trims it
// to the frame's rounded outline.
QPainterPath bandBelow(double top, const QRectF& frame) {
    QPainterPath below;
    below.addRect(QRectF(QPointF(frame.left() - 1, top), frame.bottomRight() + QPointF(1, 1)));
    return roundedFramePath(frame).intersected(below);
}

} // namespace

QString OstraKSVPassportCameraView::tipsKeys(const QString& docType) const {
    const QString view = OstraKSVViewUtility::viewNameForPage(docType).value_or(kPassportHalfFrame);
    return u"kdoc_%1_tips_%2"_s.arg(view, docType);
}

void OstraKSVPassportCameraView::paintInsideFrame(QPainter& painter) const {
    const QRectF frame = getFrameRect();
    QVariantList separators = cameraConfig().value(kLayoutSeparatorsKey).toList();
    // The fallback has two entries, so a layout without separators gets lines and no band.
    if (separators.isEmpty()) {
        separators = {kDefaultFold, kDefaultZoneTop};
    }
    if (separators.size() == 1) {
        painter.fillPath(bandBelow(heightAt(frame, separators.first()), frame), kBandColor);
    }
    QPainterPath lines;
    for (const QVariant& separator : separators) {
        lines.moveTo(frame.left(), heightAt(frame, separator));
        lines.lineTo(frame.right(), heightAt(frame, separator));
    }
    paintLine(painter, lines, strokeLineColor(), kLineWidth);
}

} // namespace kestova
