#include "platform/ui/widgets.h"

#include "platform/runtime/threads/main_thread.h"

#include <QPainter>
#include <QVariantAnimation>

namespace kestova {
namespace {

constexpr int kTurnMs = 1000;

} // namespace

void setBackgroundColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void deleteOnMain(const QPointer<QWidget>& widget) {
    postToMain([widget] { delete widget.data(); });
}

bool cycleFocusWithin(QWidget* container, bool next) {
    QWidgetList controls = container->findChildren<QWidget*>();
    controls.removeIf([](const QWidget* widget) {
        return !widget->isVisible() || !widget->isEnabled() ||
               (widget->focusPolicy() & Qt::TabFocus) == 0;
    });
    if (const qsizetype count = controls.size(); count > 0) {
        const qsizetype current = controls.indexOf(container->window()->focusWidget());
        const qsizetype target = next ? (current + 1) % count : (current > 0 ? current : count) - 1;
        container->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        controls[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return true;
}

ImageView::ImageView(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ImageView::setImage(const QImage& image) {
    image_ = image;
    update();
}

void ImageView::setGravity(Gravity gravity) {
    gravity_ = gravity;
    update();
}

void ImageView::startSpinning() {
    auto* turn = new QVariantAnimation(this);
    turn->setStartValue(0.0);
    turn->setEndValue(360.0);
    turn->setDuration(kTurnMs);
    turn->setLoopCount(-1);
    connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& degrees) {
        degrees_ = degrees.toDouble();
        update();
    });
    turn->start();
}

void ImageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.translate(QRectF(rect()).center());
    painter.rotate(degrees_);
    drawImage(painter, centeredRect(size(), {0, 0}), image_, gravity_);
}

} // namespace kestova
