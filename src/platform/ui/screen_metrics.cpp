#include "platform/ui/screen_metrics.h"

#include "kestova/main_screen.h"
#include "platform/runtime/lifetime.h"

namespace kestova {
namespace {

constexpr int kTallScreenHeight = 812;
constexpr QMargins kTallScreenInsets{0, 44, 0, 34};
constexpr QMargins kShortScreenInsets{0, 20, 0, 0};

struct Metrics {
    QSize size = MainScreen::kDefaultSize;
    double scale = 1;
};

Guarded<Metrics>& metrics() {
    return immortal<Guarded<Metrics>>();
}

} // namespace

QSize screenSize() {
    return metrics().get().size;
}

QRect screenBounds() {
    return {QPoint(), screenSize()};
}

double screenScale() {
    return metrics().get().scale;
}

QMargins safeAreaInsets() {
    return screenSize().height() >= kTallScreenHeight ? kTallScreenInsets : kShortScreenInsets;
}

void setScreenMetrics(QSize size, double scale) {
    metrics().set({size, scale});
}

} // namespace kestova
