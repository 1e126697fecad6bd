#include "face/views/ball_guide.h"

#include "core/capture/toast_view.h"
#include "face/views/circular_view.h"
#include "platform/runtime/literals.h"
#include "platform/ui/drawing.h"

#include <QPainter>
#include <QTransform>

#include <array>
#include <cmath>

namespace kestova {
namespace {

constexpr QSizeF kBallSize{60, 60};
constexpr double kBallRadius = kBallSize.width() / 2;
constexpr QSizeF kArrowSize{30, 20};
/// Of the way from the centre to the target's far edge.
constexpr double kArrowStart = 0.3;

constexpr double kArrowShowsUpTo = 0.5;
constexpr double kTargetOpensAbove = 0.9;

/// Clockwise from the right, which also stands for every position that has no direction.
double degreesOf(int orientation) {
    constexpr std::array<double, 11> kDegrees{270, 315, 0, 0, 45, 0, 90, 135, 0, 180, 225};
    const auto index = static_cast<std::size_t>(orientation);
    return index < kDegrees.size() ? kDegrees[index] : 0;
}

} // namespace

NVXBallViewManager::NVXBallViewManager(HXECircularView* circleView)
    : QWidget(circleView),
      ball_(bioAuthEngineImage(u"ball_start"_s)),
      arrow_(bioAuthEngineImage(u"arrow"_s)),
      target_(bioAuthEngineImage(u"ball_end"_s)),
      openTarget_(bioAuthEngineImage(u"ball_open"_s)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Half of the target lies outside the window.
    setGeometry((circleView->compactLayerFrame() + QMarginsF(1, 1, 1, 1) * kBallRadius).toRect());
    hide();
}

void NVXBallViewManager::showBallProgress(double progress, int orientation) {
    degrees_ = degreesOf(orientation);
    progress_.glideTo(std::isfinite(progress) ? progress : 0);
    update();
}

void NVXBallViewManager::paintEvent(QPaintEvent*) {
    const double lineLength = width() / 2.0;
    const double rim = lineLength - kBallRadius;
    const QTransform line =
        QTransform::fromTranslate(width() / 2.0, height() / 2.0).rotate(degrees_);
    const double reported = progress_.target();

    QPainter painter(this);
    if (reported >= 0 && reported <= kArrowShowsUpTo) {
        painter.setTransform(line);
        drawImage(painter, {{kArrowStart * lineLength, -kArrowSize.height() / 2}, kArrowSize},
                  arrow_);
        painter.resetTransform();
    }
    // The balls move along the line, and stay upright.
    const auto drawBall = [&](const QImage& image, double distance) {
        drawImage(painter, centeredRect(kBallSize, line.map(QPointF(distance, 0))), image);
    };
    drawBall(ball_, rim * progress_.value());
    drawBall(reported > kTargetOpensAbove ? openTarget_ : target_, rim);
}

} // namespace kestova
