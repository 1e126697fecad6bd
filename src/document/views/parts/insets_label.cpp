/*
 * Sizes a rounded bubble to its text and keeps it centred in a larger, click-through view. A new
 * text or a resize of the outer view leads to layOutLabel, which asks the label for its size and
 * places it. The colour is set apart from the layout and just repaints.
 */
#include "document/views/parts/insets_label.h"

#include "document/views/theme.h"
#include "platform/ui/drawing.h"
#include "platform/ui/screen_metrics.h"

#include <QPainter>
#include <QtMath>

namespace kestova {
namespace {

constexpr int kFontSize = 20;
constexpr double kCornerRadius = 10;
/// Between the text and the bubble's edge.
constexpr int kEdgeInset = 10;
/// Between the bubble and the screen's edge.
constexpr QMargins kContentInsets{50, 10, 50, 10};
constexpr float kLitOpacity = 0.55F;

} // namespace

OstraKSVInsetsLabel::OstraKSVInsetsLabel(QWidget* parent) : Label(parent) {
    setFont(systemFont(kFontSize));
    setMargin(kEdgeInset);
}

void OstraKSVInsetsLabel::setBubbleColor(const QColor& color) {
    bubbleColor_ = color;
    update();
}

// The margins come off before measuring, so that the text wraps at the inner width, and go back on
// after. A text of 100.2 by 24.5 gives 121 by 45; rounding up keeps the last pixels from being cut
// off.
QSize OstraKSVInsetsLabel::sizeWithin(int maxWidth) const {
    if (text().isEmpty()) {
        return {0, 0};
    }
    constexpr int kMargins = 2 * kEdgeInset;
    const QSizeF size = textSize(text(), font(), maxWidth - kMargins);
    return {qCeil(size.width()) + kMargins, qCeil(size.height()) + kMargins};
}

void OstraKSVInsetsLabel::paintEvent(QPaintEvent* event) {
    QPainterPath bubble;
    bubble.addRoundedRect(rect(), kCornerRadius, kCornerRadius);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(bubble, bubbleColor_);
    // The base class paints the text on the same widget, and Qt allows one active painter per
    // device, so this one has to end first. The order also puts the text over the bubble.
    painter.end();
    Label::paintEvent(event);
}

OstraKSVInsetsLabelView::OstraKSVInsetsLabelView(QWidget* parent)
    : QWidget(parent),
      label_(new OstraKSVInsetsLabel(this)),
      normalColor_(docThemeColor(kDocFrameBackgroundColorKey)) {
    // The view covers the screen at first, and would otherwise take the clicks meant for the
    // buttons beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(screenBounds());
    label_->setTextColor(docThemeColor(kDocFrameTipsColorKey));
    setIsLight(false);
    layOutLabel();
}

void OstraKSVInsetsLabelView::setText(const QString& text) {
    // An equal text skips the layout, so the same tip can be sent repeatedly at little cost.
    if (text != label_->text()) {
        label_->setText(text);
        layOutLabel();
    }
}

void OstraKSVInsetsLabelView::setIsLight(bool isLight) {
    QColor lit = kDocHighlightColor;
    lit.setAlphaF(kLitOpacity);
    label_->setBubbleColor(isLight ? lit : normalColor_);
}

QSize OstraKSVInsetsLabelView::sizeHint() const {
    return label_->size().grownBy(kContentInsets);
}

void OstraKSVInsetsLabelView::resizeEvent(QResizeEvent*) {
    layOutLabel();
}

void OstraKSVInsetsLabelView::layOutLabel() {
    // The limit comes from the screen and not from this view: on a screen 390 wide the bubble gets
    // at most 290, and its text 270. The centre is that of the view, so a bubble larger than the
    // view is cut at its edges.
    const QSize size = label_->sizeWithin(screenSize().shrunkBy(kContentInsets).width());
    label_->setGeometry({centeredRect(size, QRectF(rect()).center()).topLeft().toPoint(), size});
}

} // namespace kestova
