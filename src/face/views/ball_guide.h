#pragma once

#include "platform/ui/animated_value.h"

#include <QImage>
#include <QWidget>

namespace kestova {

class HXECircularView;

/// The guide of a head move, over the camera window: a ball that travels from the centre to a
/// target on the rim, behind an arrow. It starts hidden, and the scan screen owns it.
class NVXBallViewManager : public QWidget {
public:
    explicit NVXBallViewManager(HXECircularView* circleView);

    void showBallView(bool show) { setVisible(show); }
    /// `progress` runs from 0 to 1. `orientation` is the engine's position on a clock face.
    void showBallProgress(double progress, int orientation);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage ball_;
    const QImage arrow_;
    const QImage target_;
    const QImage openTarget_;
    double degrees_ = 0;
    AnimatedValue progress_{this};
};

} // namespace kestova
