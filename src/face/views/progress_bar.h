#pragma once

#include "platform/runtime/threads/timer.h"
#include "platform/ui/animated_value.h"

#include <QColor>
#include <QWidget>

namespace kestova {

/// The ring along the edge of the camera window: a track, and on it the progress in the theme's
/// gradient. It looks at the latest value five times a second, and glides there.
class HXECircleProgressBar : public QWidget {
public:
    explicit HXECircleProgressBar(QWidget* parent = nullptr);

    /// A value outside the range shows as none. Without animation, one of 0 or below leaves the arc
    /// where it is.
    void setProgress(double value, bool animation);
    /// The share of the arc that is filled, or is being filled.
    double strokeEnd() const { return strokeEnd_.target(); }

    // Angles are degrees clockwise from three o'clock. By default the gap is at the bottom.
    void setStartAngle(double degrees) { change(startAngle_, degrees); }
    void setEndAngle(double degrees) { change(endAngle_, degrees); }
    void setClockWise(bool clockWise) { change(clockWise_, clockWise); }
    void setMinValue(double value) { change(minValue_, value); }
    void setMaxValue(double value) { change(maxValue_, value); }
    void setProgressBarWidth(double width) { change(progressBarWidth_, width); }
    void setProgressBarTrackColor(const QColor& color) { change(trackColor_, color); }
    void setEnableAnimate(bool enable) { enableAnimate_ = enable; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    template <class T>
    void change(T& setting, const T& value) {
        setting = value;
        update();
    }

    void startDisplayLink();
    void strokeArc(QPainter& painter, double share, const QBrush& brush) const;

    double destPercent_ = -1;
    double minValue_ = 0;
    double maxValue_ = 1;
    double startAngle_ = -255;
    double endAngle_ = 75;
    bool clockWise_ = true;
    double progressBarWidth_ = 5;
    bool enableAnimate_ = true;
    QColor trackColor_;
    QColor startColor_;
    QColor endColor_;
    AnimatedValue strokeEnd_{this};
    Timer displayLink_;
};

} // namespace kestova
