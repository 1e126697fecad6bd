#pragma once

#include <QVariantAnimation>

#include <chrono>

class QWidget;

namespace kestova {

/// A number that a widget paints from. The widget is repainted whenever it changes.
class AnimatedValue {
public:
    using Duration = std::chrono::milliseconds;

    enum class Repeat { FromStart, BackAndForth };

    /// `widget` must outlive this, which is usually its member.
    explicit AnimatedValue(QWidget* widget, double value = 0);

    /// As it is to be painted now.
    double value() const { return value_; }
    /// Where it comes to rest.
    double target() const { return target_; }
    bool isAnimating() const;

    // Each of these replaces a running animation.
    void set(double value);
    void glideTo(double target, Duration duration = Duration(250));
    /// Leaves its resting value for `peak` at an even pace, and then jumps back.
    void twitchTo(double peak, Duration duration);
    /// Runs at an even pace, without end. `duration` is that of one way.
    void repeat(double from, double to, Duration duration, Repeat repeat = Repeat::FromStart);

private:
    void start(const QVariantAnimation::KeyValues& values, Duration duration,
               QEasingCurve::Type easing, int loops);

    QWidget* widget_;
    double value_;
    double target_;
    QVariantAnimation animation_;
};

} // namespace kestova
