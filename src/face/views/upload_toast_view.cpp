#include "face/views/upload_toast_view.h"

#include "face/views/circular_view.h"
#include "platform/runtime/literals.h"
#include "platform/ui/drawing.h"
#include "platform/ui/images.h"
#include "platform/ui/screen_metrics.h"
#include "platform/ui/text.h"
#include "platform/ui/widgets.h"

#include <QPainter>

#include <algorithm>

namespace kestova {
namespace {

constexpr double kArcDegrees = 60;
constexpr double kLineWidth = 3;
constexpr QColor kArcColor{49, 185, 247};

constexpr QColor kDimming{0, 0, 0, 204};
constexpr QSizeF kSpinnerSize{33, 33};
/// From the centre of the camera window.
constexpr QPointF kSpinnerOffset{-0.3, -1.1};
constexpr double kTextGap = 12;
constexpr int kFontSize = 15;

} // namespace

void KestovaUploadWallexSpinnerView::startAnimating() {
    if (!isAnimating()) {
        degrees_.repeat(0, kFullTurn, 1s);
    }
}

void KestovaUploadWallexSpinnerView::paintEvent(QPaintEvent*) {
    const QPointF center = QRectF(rect()).center();
    const double radius = (std::min(width(), height()) - kLineWidth) / 2;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, kLineWidth));
    painter.drawEllipse(center, radius, radius);
    painter.setPen(QPen(kArcColor, kLineWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(
        clockwiseArc(center, radius, degrees_.value(), degrees_.value() + kArcDegrees));
}

void NVXKestovaUploadToastView::andSubViewWithFrame(const QRect& frame, const QString& andText,
                                                    bool andDarkChoice, double andStartY) {
    setGeometry(frame);
    isDark_ = andDarkChoice;
    refreshBackdrop();

    const double diameter = screenSize().width() * HXECircularView::kWindowShareOfWidth;
    const QPointF center(width() / 2.0, andStartY + diameter / 2);
    auto* spinner = new KestovaUploadWallexSpinnerView(this);
    spinner->setGeometry({centeredRect(kSpinnerSize, center + kSpinnerOffset).topLeft().toPoint(),
                          kSpinnerSize.toSize()});
    spinner->startAnimating();

    auto* label = new Label(andText, systemFont(kFontSize), Qt::white, this);
    label->fitHeight(width());
    label->move(0, qRound(center.y() + kSpinnerSize.height() / 2 + kTextGap));
}

void NVXKestovaUploadToastView::refreshBackdrop() {
    if (isDark_) {
        return;
    }
    // The glass must not be in its own picture.
    const bool wasHidden = isHidden();
    hide();
    backdrop_ = darkBlurredSnapshot(parentWidget());
    setHidden(wasHidden);
}

void NVXKestovaUploadToastView::removeFromSuperview() {
    hide();
    deleteOnMain(this);
}

void NVXKestovaUploadToastView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (isDark_) {
        painter.fillRect(rect(), kDimming);
    } else {
        drawImage(painter, rect(), backdrop_, Gravity::Stretch);
    }
}

} // namespace kestova
