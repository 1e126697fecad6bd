/*
 * Paints a rounded button by hand and turns Return and Enter into clicks. The appearance setters
 * store a value and call update(), so a change shows when Qt next runs paintEvent. There the
 * layers go on in a fixed order, each over the one before: background with border, image, text
 * and, last, the focus ring.
 */
#include "platform/ui/button.h"

#include "platform/ui/drawing.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace kestova {
namespace {

constexpr int kFontSize = 16;
constexpr double kPressedOpacity = 0.65;
constexpr double kFocusRingWidth = 2;
constexpr double kMinFocusRingRadius = 8;

QRectF inset(const QRectF& rect, double distance) {
    return rect.adjusted(distance, distance, -distance, -distance);
}

} // namespace

Button::Button(const QString& name, QWidget* parent) : QAbstractButton(parent) {
    setObjectName(name);
    setFont(systemFont(kFontSize));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void Button::setTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

void Button::setBackground(const QBrush& brush, double cornerRadius) {
    background_ = brush;
    cornerRadius_ = cornerRadius;
    update();
}

void Button::setBorder(const QColor& color, double width) {
    borderColor_ = color;
    borderWidth_ = width;
    update();
}

void Button::setImage(const QImage& image) {
    image_ = image;
    update();
}

void Button::setImageSize(QSizeF size) {
    imageSize_ = size;
    update();
}

void Button::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before the first layer, so that a pressed button fades as a whole.
    painter.setOpacity(isDown() ? kPressedOpacity : 1);
    paintBackground(painter);

    const QRectF bounds = rect();
    drawImage(painter, centeredRect(imageSize_.value_or(bounds.size()), bounds.center()), image_);
    painter.setPen(textColor_);
    painter.drawText(bounds, Qt::AlignCenter | Qt::TextWordWrap, text());

    // Qt sets this attribute on a window once focus has been moved by keyboard, so mouse users see
    // no ring.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        paintFocusRing(painter);
    }
}

void Button::paintBackground(QPainter& painter) const {
    painter.setBrush(background_);
    painter.setPen(borderWidth_ > 0 ? QPen(borderColor_, borderWidth_) : QPen(Qt::NoPen));
    // A pen is centred on the outline, so half of it would fall outside the widget: a border of 4
    // needs an inset of 2.
    painter.drawRoundedRect(inset(rect(), borderWidth_ / 2), cornerRadius_, cornerRadius_);
}

void Button::paintFocusRing(QPainter& painter) const {
    // A corner radius of 12 gives 10; square corners would give -2 and get 8.
    const double radius = std::max(cornerRadius_ - kFocusRingWidth, kMinFocusRingRadius);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(
        QPen(background_.color() == kAccentColor ? textColor_ : kAccentColor, kFocusRingWidth));
    // An inset of 3 for a pen of 2 covers the pixels from 2 to 4, which leaves a strip of
    // background outside the ring.
    painter.drawRoundedRect(inset(rect(), 1.5 * kFocusRingWidth), radius, radius);
}

void Button::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
    } else {
        // The base class handles Space.
        QAbstractButton::keyPressEvent(event);
    }
}

} // namespace kestova
