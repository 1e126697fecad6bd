/*
 * Turns the engine's corner points into marks on the screen and paints them in one of two colours.
 * updateLocation replaces the path and setIsLight the colour; each asks for a repaint, so they may
 * come in any order.
 */
#include "document/views/widgets/card_location_view.h"

#include "document/camera_picture.h"
#include "document/views/theme.h"
#include "document/views/widgets/frame_drawing.h"
#include "document/views/widgets/path_manager.h"
#include "platform/ui/screen_metrics.h"

#include <QPainter>

namespace kestova {

OstraCardLocationView::OstraCardLocationView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(screenBounds());
}

void OstraCardLocationView::updateLocation(const LYQuad& points) {
    DocCorners corners;
    for (std::size_t index = 0; index < corners.size(); ++index) {
        // The points are x and y in turn: corner 1 takes entries 2 and 3.
        corners[index] = fromPictureFractions({points[2 * index], points[2 * index + 1]});
    }
    // Points that fail the check give an empty path, which wipes the previous marks instead of
    // leaving them at an old place.
    marks_ = OstraKSVFancyPathManager::isRightPoints(points)
                 ? OstraKSVFancyPathManager::generatePathByPoints(corners)
                 : QPainterPath();
    update();
}

void OstraCardLocationView::setIsLight(bool isLight) {
    isLight_ = isLight;
    update();
}

void OstraCardLocationView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintLine(painter, marks_, isLight_ ? kDocHighlightColor : QColor(Qt::white), kLineWidth);
}

} // namespace kestova
