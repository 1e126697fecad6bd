/*
 * Drives a painted number with one QVariantAnimation. Each tick stores the current value and
 * requests a repaint, and a finished run settles on target_. The motions differ only in the key
 * values, easing and loop count they pass to start().
 */
#include "platform/ui/animated_value.h"

#include <QSignalBlocker>
#include <QWidget>

namespace kestova {
namespace {

constexpr int kEndless = -1;

} // namespace

AnimatedValue::AnimatedValue(QWidget* widget, double value)
    : widget_(widget), value_(value), target_(value) {
    // The lambdas hold this object's address. The animation is a member, so the connections end
    // with it.
    QObject::connect(&animation_, &QVariantAnimation::valueChanged, [this](const QVariant& now) {
        value_ = now.toDouble();
        widget_->update();
    });
    QObject::connect(&animation_, &QVariantAnimation::finished, [this] { set(target_); });
}

bool AnimatedValue::isAnimating() const {
    return animation_.state() == QAbstractAnimation::Running;
}

void AnimatedValue::set(double value) {
    // Stopping comes before the assignments, so that these have the last word over anything the
    // animation's signals store.
    animation_.stop();
    value_ = target_ = value;
    widget_->update();
}

void AnimatedValue::glideTo(double target, Duration duration) {
    // Repeated calls with the same target do not restart the glide. An endless run rests at its
    // start value, so it has to be replaced even when the target is equal.
    if (target != target_ || animation_.loopCount() == kEndless) {
        target_ = target;
        // Starts from the painted value: turned back at 0.4, it glides from 0.4 without a jump.
        start({{0, value_}, {1, target}}, duration, QEasingCurve::OutQuad, 1);
    }
}

void AnimatedValue::twitchTo(double peak, Duration duration) {
    // target_ stays as it is, so the finished handler brings the resting value back.
    start({{0, target_}, {1, peak}}, duration, QEasingCurve::Linear, 1);
}

void AnimatedValue::repeat(double from, double to, Duration duration, Repeat repeat) {
    set(from);
    if (repeat == Repeat::BackAndForth) {
        // One loop covers both ways: with 300 ms it lasts 600 ms and reaches the far end at 300.
        start({{0, from}, {0.5, to}, {1, from}}, 2 * duration, QEasingCurve::Linear, kEndless);
    } else {
        start({{0, from}, {1, to}}, duration, QEasingCurve::Linear, kEndless);
    }
}

void AnimatedValue::start(const QVariantAnimation::KeyValues& values, Duration duration,
                          QEasingCurve::Type easing, int loops) {
    {
        // Setting it up would otherwise report values from the old position on the new curve.
        const QSignalBlocker quiet(animation_);
        animation_.stop();
        animation_.setKeyValues(values);
        animation_.setDuration(static_cast<int>(duration.count()));
        animation_.setEasingCurve(easing);
        animation_.setLoopCount(loops);
        animation_.setCurrentTime(0);
    }
    // The blocker is gone by now, so the new run's signals reach the lambdas.
    animation_.start();
}

} // namespace kestova
