#include "platform/ui/text.h"

#include "platform/runtime/literals.h"

#include <QFontMetricsF>

#include <cmath>

namespace kestova {

QFont systemFont(int pixelSize, QFont::Weight weight) {
    QFont font(u"Inter"_s);
    font.setStyleHint(QFont::SansSerif, QFont::NoSubpixelAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont boldSystemFont(int pixelSize) {
    return systemFont(pixelSize, QFont::DemiBold);
}

QSizeF textSize(const QString& text, const QFont& font, std::optional<double> maxWidth) {
    if (text.isEmpty()) {
        return {0, 0};
    }
    const QRectF bounds = QFontMetricsF(font).boundingRect(QRectF(0, 0, maxWidth.value_or(0), 0),
                                                           maxWidth ? Qt::TextWordWrap : 0, text);
    return {bounds.width(), std::ceil(bounds.height())};
}

Label::Label(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextColor(kTextColor);
}

Label::Label(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
    : Label(parent) {
    setFont(font);
    setTextColor(color);
    setText(text);
}

QColor Label::textColor() const {
    return palette().color(QPalette::WindowText);
}

void Label::setTextColor(const QColor& color) {
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, color);
    setPalette(colors);
}

void Label::fitHeight(int width) {
    resize(width, text().isEmpty() ? 0 : heightForWidth(width));
}

} // namespace kestova
