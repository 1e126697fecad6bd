/*
 * Paints the time into the top safe area, light or dark as the front controller prefers. It asks
 * the screen at each paint and stores no style, so an update() is enough after the controllers
 * change.
 */
#include "platform/ui/screen/status_bar.h"

#include "kestova/view_controller.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/literals.h"
#include "platform/ui/screen_metrics.h"
#include "platform/ui/text.h"

#include <QDateTime>
#include <QPainter>

namespace kestova {
namespace {

// The shown minute can lag behind the clock by about this much.
constexpr auto kRefreshInterval = 5s;
constexpr int kFontSize = 13;
constexpr int kMargin = 18;

} // namespace

StatusBar::StatusBar(MainScreen* screen, QWidget* portrait) : QWidget(portrait), screen_(screen) {
    // Clicks go through to the view underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(portrait->width(), safeAreaInsets().top());
    startTimer(kRefreshInterval);
}

void StatusBar::paintEvent(QPaintEvent*) {
    const auto front = screen_->frontViewController();
    const bool light = front && front->preferredStatusBarStyle() == StatusBarStyle::LightContent;

    QPainter painter(this);
    painter.setFont(systemFont(kFontSize, QFont::DemiBold));
    painter.setPen(light ? QColor(Qt::white) : kTextColor);
    painter.drawText(rect().adjusted(kMargin, 0, -kMargin, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     Clock::currentDateTime().toLocalTime().toString(u"HH:mm"));
}

void StatusBar::timerEvent(QTimerEvent*) {
    update();
}

} // namespace kestova
