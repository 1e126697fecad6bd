/*
 * Draws the fixed pictures in code, so that they need no image files. Each one passes its strokes
 * to a shared helper that prepares the canvas and the pen, and addSuccessView wraps the badge in a
 * hidden widget for a view to show later.
 */
#include "document/views/widgets/image_factory.h"

#include "platform/ui/screen_metrics.h"
#include "platform/ui/widgets.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace kestova {
namespace {

constexpr QSizeF kBadgeSize{60, 60};
constexpr QColor kBadgeColor{58, 58, 58, 230};

/// Hands `draw` a transparent picture and a round white pen.
QImage drawn(QSize size, double lineWidth, const std::function<void(QPainter&)>& draw) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    draw(painter);
    // The painter must let go of the image before it is handed out.
    painter.end();
    return image;
}

} // namespace

QImage OstraKSVImageFactory::successImage() {
    // Three times the badge's 60 on each side, so the stroke of 7 comes to about 2.3 at that size.
    return drawn({180, 180}, 7, [](QPainter& painter) {
        QPainterPath square;
        square.addRoundedRect(0, 0, 180, 180, 30, 30);
        painter.fillPath(square, kBadgeColor);
        painter.drawEllipse(QPointF(90, 90), 48, 48);
        painter.drawPolyline(QPolygonF({{68, 92}, {84, 107}, {113, 75}}));
    });
}

QImage OstraKSVImageFactory::peopleImage() {
    return drawn({201, 242}, 5, [](QPainter& painter) {
        // Mirrored about x = 100.5: each pair of opposite x values adds up to 201, such as 72 and
        // 129. Move points in pairs to keep it even. The outline stays 4 from the edges, enough
        // for half the stroke of 5.
        QPainterPath outline({4, 238});
        outline.cubicTo(4, 188, 40, 180, 72, 166);
        outline.lineTo(72, 144);
        outline.cubicTo(52, 128, 42, 102, 42, 72);
        outline.cubicTo(42, 28, 66, 4, 100.5, 4);
        outline.cubicTo(135, 4, 159, 28, 159, 72);
        outline.cubicTo(159, 102, 149, 128, 129, 144);
        outline.lineTo(129, 166);
        outline.cubicTo(161, 180, 197, 188, 197, 238);
        outline.closeSubpath();
        painter.drawPath(outline);
    });
}

QImage OstraKSVImageFactory::chipImage() {
    // Half the stroke reaches 4 beyond the rectangle, so the ink spans 1 to 201 across and 1 to
    // 183 down, just within the picture.
    return drawn({202, 184}, 8,
                 [](QPainter& painter) { painter.drawRoundedRect(5, 5, 192, 174, 30, 30); });
}

ImageView* addSuccessView(QWidget* parent) {
    auto* view = new ImageView(OstraKSVImageFactory::successImage(), parent);
    view->setObjectName(kDocSuccessObjectName);
    // These are screen coordinates, which are right only in a parent that starts at the screen's
    // origin.
    view->setGeometry(centeredRect(kBadgeSize, QRectF(screenBounds()).center()).toRect());
    view->hide();
    return view;
}

} // namespace kestova
