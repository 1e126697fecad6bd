#include "web/handlers/loading_box.h"

#include "platform/runtime/literals.h"

#include <QPainter>

namespace kestova {
namespace {

constexpr int kSide = 160;
constexpr double kCornerRadius = 5;
constexpr QColor kBackground{128, 128, 128, 128};
constexpr int kSpokes = 8;
constexpr QLineF kSpoke{0, -9, 0, -16};
constexpr double kSpokeWidth = 4;
constexpr auto kTurn = 800ms;

} // namespace

LoadingBox::LoadingBox(QWidget* parent, QPoint center) : QWidget(parent) {
    setGeometry(center.x() - kSide / 2, center.y() - kSide / 2, kSide, kSide);
    turn_.repeat(0, kSpokes, kTurn);
    show();
}

void LoadingBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBackground);
    painter.drawRoundedRect(rect(), kCornerRadius, kCornerRadius);

    constexpr double kStepDegrees = 360.0 / kSpokes;
    painter.translate(QRectF(rect()).center());
    painter.rotate(static_cast<int>(turn_.value()) * kStepDegrees);
    painter.setPen(QPen(Qt::white, kSpokeWidth, Qt::SolidLine, Qt::RoundCap));
    for (int spoke = 1; spoke <= kSpokes; ++spoke) {
        painter.rotate(kStepDegrees);
        painter.setOpacity(static_cast<double>(spoke) / kSpokes);
        painter.drawLine(kSpoke);
    }
}

} // namespace kestova
