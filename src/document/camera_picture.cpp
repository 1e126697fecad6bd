#include "document/camera_picture.h"

#include "platform/ui/screen_metrics.h"

namespace kestova {

QRectF displayedPictureRect() {
    const QSizeF screen = screenSize();
    const double height = screen.width() * kDocFrameSize.height() / kDocFrameSize.width();
    return {0, (screen.height() - height) / 2, screen.width(), height};
}

QRectF toViewFinder(const QRectF& onScreen) {
    return onScreen.translated(0, -displayedPictureRect().top());
}

QRectF toFramePixels(const QRectF& viewFinder) {
    const double width = screenSize().width();
    // Multiplied first, so that the whole picture comes out as exactly the whole frame.
    return {viewFinder.topLeft() * kDocFrameSize.width() / width,
            viewFinder.size() * kDocFrameSize.width() / width};
}

QPointF toPictureFractions(QPointF onScreen) {
    const QRectF picture = displayedPictureRect();
    return {onScreen.x() / picture.width(), (onScreen.y() - picture.top()) / picture.height()};
}

QPointF fromPictureFractions(QPointF fractions) {
    const QRectF picture = displayedPictureRect();
    return {fractions.x() * picture.width(), picture.top() + fractions.y() * picture.height()};
}

} // namespace kestova
