/*
 * Builds the shutter and the retake and submit pair, taking sizes from the screen and colours from
 * the theme or the caller. The shutter paints itself from a scale that each press animates, while
 * the pair are ordinary buttons that are placed once and then only shown or hidden. Connecting the
 * clicks is left to the owner.
 */
#include "document/views/widgets/buttons.h"

#include "document/views/theme.h"
#include "platform/runtime/literals.h"
#include "platform/ui/drawing.h"
#include "platform/ui/screen_metrics.h"

#include <QPainter>

namespace kestova {
namespace {

constexpr double kRingRadius = 32;
constexpr double kRingWidth = 5;
constexpr double kDiscRadius = kRingRadius - kRingWidth;
constexpr double kPressedScale = 0.85;
constexpr AnimatedValue::Duration kPressDuration = 150ms;

constexpr double kChoiceHeight = 50;
// As shares of the screen's width.
constexpr double kChoiceWidth = 160.0 / 375;
// On a screen 375 wide, retake spans 20 to 180 and submit 195 to 355, with the same margin at both
// sides.
constexpr double kChoiceMargin = 20.0 / 375;

Button* addChoice(const QString& name, const QString& titleKey, const QString& keyPrefix,
                  QPointF topLeft, QWidget* parent) {
    auto* button = new Button(name, parent);
    const QSizeF size(kChoiceWidth * screenSize().width(), kChoiceHeight);
    button->setGeometry(QRectF(topLeft, size).toRect());
    button->setText(OstraKDocLocalizedString::localizedStringWithKey(titleKey));
    // The name is also the middle of the theme's keys: "kdoc_" and "submit" give "kdoc_submit_bg".
    // Renaming a button thus changes which colours it finds. Half the height as radius makes the
    // ends round.
    button->setBackground(docThemeColor(keyPrefix + name + "_bg"_L1), kChoiceHeight / 2);
    button->setBorder(docThemeColor(keyPrefix + name + "_border_color"_L1));
    button->setTextColor(docThemeColor(keyPrefix + name + "_text_color"_L1));
    button->hide();
    return button;
}

} // namespace

KSVCaptureButton::KSVCaptureButton(QPointF center, const QColor& borderColor,
                                   const QColor& normalColor, QWidget* parent)
    : Button(kDocCaptureButtonName, parent), borderColor_(borderColor), normalColor_(normalColor) {
    // The ring's stroke reaches beyond its radius.
    const double side = 2 * kRingRadius + kRingWidth;
    // Rounding outwards keeps the stroke whole; rounding to the nearest could cut its outer edge.
    setGeometry(centeredRect({side, side}, center).toAlignedRect());
    setAccessibleName(OstraKDocLocalizedString::localizedStringWithKey(u"kdoc_take_photo"_s));
    connect(this, &QAbstractButton::pressed, this,
            [this] { discScale_.twitchTo(kPressedScale, kPressDuration); });
}

void KSVCaptureButton::paintEvent(QPaintEvent* event) {
    const QPointF center = QRectF(rect()).center();
    // Between 27 at rest and 22.95 at the full press. The ring does not scale.
    const double discRadius = kDiscRadius * discScale_.value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(normalColor_, kRingWidth));
    // The brush fills the whole circle inside the ring, and the disc painted next covers all of it
    // but the gap.
    painter.setBrush(borderColor_);
    painter.drawEllipse(center, kRingRadius, kRingRadius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(normalColor_);
    painter.drawEllipse(center, discRadius, discRadius);
    // The base class paints on the same widget, which can have only one active painter at a time.
    painter.end();
    Button::paintEvent(event);
}

DocChoiceButtons::DocChoiceButtons(const QString& keyPrefix, double top, QWidget* parent)
    : retake(addChoice(kDocRetakeButtonName, u"kdoc_retry"_s, keyPrefix,
                       {kChoiceMargin * screenSize().width(), top}, parent)),
      submit(addChoice(kDocSubmitButtonName, u"kdoc_submit"_s, keyPrefix,
                       {(1 - kChoiceMargin - kChoiceWidth) * screenSize().width(), top}, parent)) {}

void DocChoiceButtons::setVisible(bool visible) const {
    retake->setVisible(visible);
    submit->setVisible(visible);
}

} // namespace kestova
