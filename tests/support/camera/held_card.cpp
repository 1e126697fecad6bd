#include "support/camera/held_card.h"

#include <QPainter>

namespace kestova::test {

QImage cardHeldUp(const QImage& sample, QSize size, double share) {
    QImage picture = sample.copy(0, 0, sample.width(), kSampleCardRect.top())
                         .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_RGB32);
    const double width = size.width() * share;
    QRectF card(0, 0, width, width * kSampleCardRect.height() / kSampleCardRect.width());
    card.moveCenter(QRectF(picture.rect()).center());
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(card, sample, kSampleCardRect);
    return picture;
}

} // namespace kestova::test
