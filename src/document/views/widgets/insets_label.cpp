/*
 * Shows a tip as text in a rounded bubble that is just large enough for it. The outer view holds
 * the text, the insets and the widest layout, and whenever one of them changes, layOutLabel
 * measures the inner label again and centres it. The inner label measures itself and paints the
 * bubble behind its text.
 */
#include "document/views/widgets/insets_label.h"

#include "document/views/theme.h"
#include "platform/ui/drawing.h"
#include "platform/ui/screen_metrics.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

#include <utility>

namespace kestova {
namespace {

constexpr int kFontSize = 20;
constexpr double kCornerRadius = 10;
/// Between the text and the bubble's edge.
constexpr int kEdgeInset = 10;
/// Between a tip's bubble and the screen's edge.
constexpr QMargins kTipInsets{50, 10, 50, 10};
constexpr float kLitOpacity = 0.55F;

} // namespace

OstraKSVInsetsLabel::OstraKSVInsetsLabel(QWidget* parent) : Label(parent) {
    // The same inset that sizeWithin adds, so the text is drawn in the width it was measured for.
    setMargin(kEdgeInset);
}

void OstraKSVInsetsLabel::setBubbleColor(const QColor& color) {
    bubbleColor_ = color;
    update();
}

QSize OstraKSVInsetsLabel::sizeWithin(int maxWidth) const {
    // Without this, an empty text would still show a bubble of 20 by 20, made of margins alone.
    if (text().isEmpty()) {
        return {0, 0};
    }
    constexpr int kMargins = 2 * kEdgeInset;
    const QSizeF size = textSize(text(), font(), maxWidth - kMargins);
    // Rounded up, as a fraction lost could wrap or clip the text. A text of 101.2 by 24 gives 122
    // by 44.
    return {qCeil(size.width()) + kMargins, qCeil(size.height()) + kMargins};
}

void OstraKSVInsetsLabel::paintEvent(QPaintEvent* event) {
    QPainterPath bubble;
    bubble.addRoundedRect(rect(), kCornerRadius, kCornerRadius);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(bubble, bubbleColor_);
    // Ended before the base class opens its own painter on this widget to put the text on top.
    painter.end();
    Label::paintEvent(event);
}

OstraKSVInsetsLabelView::OstraKSVInsetsLabelView(QWidget* parent)
    : QWidget(parent),
      label_(new OstraKSVInsetsLabel(this)),
      normalColor_(docThemeColor(kDocFrameBackgroundColorKey)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // May call changeEvent at once, which uses label_, so the label has to exist by now.
    setFont(systemFont(kFontSize));
    setIsLight(false);
    layOutLabel();
}

void OstraKSVInsetsLabelView::setText(const std::optional<QString>& text) {
    // The exchange stores the new text and compares the old one with it, so repeating the same tip
    // costs no new layout.
    if (std::exchange(text_, text) != text) {
        label_->setText(text.value_or(QString()));
        layOutLabel();
    }
}

void OstraKSVInsetsLabelView::setIsLight(bool isLight) {
    QColor lit = kDocHighlightColor;
    lit.setAlphaF(kLitOpacity);
    // The lit colour is made translucent here, while the normal one is used just as the theme
    // gives it.
    label_->setBubbleColor(isLight ? lit : normalColor_);
}

void OstraKSVInsetsLabelView::setContentInsets(const QMargins& insets) {
    contentInsets_ = insets;
    layOutLabel();
}

void OstraKSVInsetsLabelView::setPreferredMaxLayoutWidth(int width) {
    preferredMaxLayoutWidth_ = width;
    layOutLabel();
}

QSize OstraKSVInsetsLabelView::sizeHint() const {
    // No text takes no room at all. An empty text still counts as one and asks for the insets: 100
    // by 20 with those of a tip.
    return text_ ? label_->size().grownBy(contentInsets_) : QSize(0, 0);
}

void OstraKSVInsetsLabelView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // The label measures with its own font, so it needs the new one before the layout.
        label_->setFont(font());
        layOutLabel();
    }
    QWidget::changeEvent(event);
}

void OstraKSVInsetsLabelView::resizeEvent(QResizeEvent*) {
    // The size of the bubble does not depend on this widget's size, but its centre does.
    layOutLabel();
}

void OstraKSVInsetsLabelView::layOutLabel() {
    // The insets narrow the text but do not shift the bubble. A width of 375 with 50 at each side
    // leaves 275 for the bubble and 255 for its text.
    const QSize size = label_->sizeWithin(preferredMaxLayoutWidth_ - contentInsets_.left() -
                                          contentInsets_.right());
    // Only the position is rounded; rounding the whole rectangle could change the measured size by
    // one.
    label_->setGeometry({centeredRect(size, QRectF(rect()).center()).topLeft().toPoint(), size});
    // Tells a parent layout that sizeHint may have changed.
    updateGeometry();
}

OstraKSVInsetsLabelView* addTipBubble(QWidget* parent) {
    auto* bubble = new OstraKSVInsetsLabelView(parent);
    bubble->setTextColor(docThemeColor(kDocFrameTipsColorKey));
    bubble->setTextAlignment(Qt::AlignCenter);
    bubble->setPreferredMaxLayoutWidth(screenSize().width());
    bubble->setContentInsets(kTipInsets);
    // The view covers the screen, so the bubble lands in the middle of it until the caller sets
    // another geometry.
    bubble->setGeometry(screenBounds());
    return bubble;
}

} // namespace kestova
