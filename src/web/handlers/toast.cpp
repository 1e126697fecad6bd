#include "web/handlers/toast.h"

#include "kestova/main_screen.h"
#include "platform/runtime/literals.h"
#include "platform/ui/drawing.h"
#include "platform/ui/text.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kestova {
namespace {

constexpr int kFontSize = 14;
constexpr double kCornerRadius = 10;
constexpr QMarginsF kTextMargins{15, 10, 15, 10};
constexpr double kSideWithImage = 130;
constexpr double kImageTop = 30;
constexpr auto kFade = 382ms;
constexpr auto kHold = 1500ms;

} // namespace

QFont HXToast::defaultFont() {
    return systemFont(kFontSize);
}

void HXToast::showText(const QString& text, const QFont& withFont, const QColor& textColor,
                       const QColor& backgroundColor) {
    showImage({}, text, withFont, textColor, backgroundColor);
}

void HXToast::showImage(const QImage& image, const QString& withText, const QFont& withFont,
                        const QColor& textColor, const QColor& backgroundColor) {
    HXToast* toast = image.isNull() && withText.isEmpty() ? nullptr : sharedView();
    if (!toast) {
        return;
    }
    toast->image_ = image;
    toast->text_ = withText;
    toast->textColor_ = textColor;
    toast->backgroundColor_ = withText.isEmpty() ? Qt::transparent : backgroundColor;
    toast->setFont(withFont);
    toast->setAccessibleName(withText);
    toast->layOut();
    toast->fadeInAndOut();
}

HXToast* HXToast::sharedView() {
    MainScreen* screen = MainScreen::current();
    return screen ? new HXToast(screen) : nullptr;
}

HXToast::HXToast(QWidget* screen) : QWidget(screen) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HXToast::layOut() {
    const QSizeF text = textSize(text_, font());
    const QSizeF image = image_.deviceIndependentSize();
    QSizeF bubble;
    if (image_.isNull()) {
        bubble = text.grownBy(kTextMargins);
        textFrame_ = {{kTextMargins.left(), kTextMargins.top()}, text};
    } else if (text_.isEmpty()) {
        bubble = image;
        imageFrame_ = {{}, image};
    } else {
        bubble = {std::max(text.width(), kSideWithImage), kSideWithImage};
        imageFrame_ = {{(bubble.width() - image.width()) / 2, kImageTop}, image};
        textFrame_ = {QPointF(0, imageFrame_.bottom()), QPointF(bubble.width(), bubble.height())};
    }
    // A page chooses the text, so the bubble may be wider than a widget can be.
    const QSize size = QSizeF(std::ceil(bubble.width()), std::ceil(bubble.height()))
                           .boundedTo({QWIDGETSIZE_MAX, QWIDGETSIZE_MAX})
                           .toSize();
    const QSize room = parentWidget()->size() - size;
    setGeometry({{room.width() / 2, room.height() / 2}, size});
}

void HXToast::fadeInAndOut() {
    show();
    opacity_.glideTo(1, kFade);
    timer_.start(kFade + kHold, [this] {
        opacity_.glideTo(0, kFade);
        timer_.start(kFade, [this] { deleteLater(); });
    });
}

void HXToast::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_.value());
    painter.setPen(Qt::NoPen);
    painter.setBrush(backgroundColor_);
    painter.drawRoundedRect(rect(), kCornerRadius, kCornerRadius);
    drawImage(painter, imageFrame_, image_);
    painter.setPen(textColor_);
    painter.drawText(textFrame_, Qt::AlignCenter | Qt::TextDontClip, text_);
}

} // namespace kestova
