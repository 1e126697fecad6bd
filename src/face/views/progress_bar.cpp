#include "face/views/progress_bar.h"

#include "core/theme/mosaic_config.h"
#include "platform/runtime/literals.h"
#include "platform/ui/drawing.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace kestova {
namespace {

constexpr QLatin1StringView kTrackColorKey{"kface_progress_bg_color"};
constexpr QLatin1StringView kStartColorKey{"kface_progress_start_color"};
constexpr QLatin1StringView kEndColorKey{"kface_progress_end_color"};

constexpr auto kRefreshInterval = 200ms;

} // namespace

HXECircleProgressBar::HXECircleProgressBar(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const auto theme = KSVMosaicConfig::current();
    trackColor_ = theme->colorWithKey(kTrackColorKey);
    startColor_ = theme->colorWithKey(kStartColorKey);
    endColor_ = theme->colorWithKey(kEndColorKey);
    startDisplayLink();
}

void HXECircleProgressBar::setProgress(double value, bool animation) {
    if (!animation || !enableAnimate_) {
        displayLink_.stop();
    }
    if (value > 0 && !displayLink_.isActive()) {
        startDisplayLink();
    }
    destPercent_ = value;
}

void HXECircleProgressBar::startDisplayLink() {
    displayLink_.startRepeating(kRefreshInterval, [this] {
        const bool isInRange = minValue_ <= destPercent_ && destPercent_ <= maxValue_;
        strokeEnd_.glideTo(isInRange ? std::clamp(destPercent_, 0.0, 1.0) : 0);
    });
}

void HXECircleProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    strokeArc(painter, 1, trackColor_);
    if (strokeEnd_.value() > 0) {
        QLinearGradient gradient(0, height(), width(), 0);
        gradient.setColorAt(0, startColor_);
        gradient.setColorAt(1, endColor_);
        strokeArc(painter, strokeEnd_.value(), gradient);
    }
}

void HXECircleProgressBar::strokeArc(QPainter& painter, double share, const QBrush& brush) const {
    double sweep = endAngle_ - startAngle_;
    if (clockWise_ ? sweep < 0 : sweep > 0) {
        sweep += clockWise_ ? kFullTurn : -kFullTurn;
    }
    const double radius = (width() - progressBarWidth_) / 2;
    painter.strokePath(
        clockwiseArc(QRectF(rect()).center(), radius, startAngle_, startAngle_ + sweep * share),
        QPen(brush, progressBarWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

} // namespace kestova
