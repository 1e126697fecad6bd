/*
 * Drives a progress value from 0 to 1 and brings it to an orderly end. A natural end, a forced one
 * and a run without animation all go through finish(), which alone calls the settling work.
 */
#include "platform/ui/screen/transition.h"

#include "platform/runtime/threads/main_thread.h"

#include <utility>

namespace kestova {
namespace {

/// Brisk, because a capture looks at no frame before its screen has slid in.
constexpr int kDurationMs = 100;

} // namespace

Transition::Transition() {
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    animation_.setDuration(kDurationMs);
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(&animation_, &QVariantAnimation::valueChanged, [this](const QVariant& value) {
        if (step_) {
            step_(value.toDouble());
        }
    });
    QObject::connect(&animation_, &QVariantAnimation::finished, [this] { finish(); });
}

Transition::~Transition() {
    // No signal may reach the members from here on. Pending settling work is dropped; just the
    // completion goes out.
    animation_.disconnect();
    postCompletion(std::move(completion_));
}

void Transition::run(bool animated, Step step, Work settle, Work completion) {
    finish();
    step_ = std::move(step);
    settle_ = std::move(settle);
    completion_ = std::move(completion);
    if (animated) {
        step_(0);
        animation_.start();
    } else {
        finish();
    }
}

void Transition::finish() {
    // Settling calls hooks, and a hook may start the next transition.
    while (const Step step = std::exchange(step_, {})) {
        // The members are emptied before anything is called, so a hook that calls finish() finds
        // nothing to do. A transition that a hook starts is jumped to its end on the next round.
        const Work settle = std::exchange(settle_, {});
        // Posted ahead of settling, so that it precedes the completion of a transition that
        // settling starts.
        postCompletion(std::exchange(completion_, {}));
        animation_.stop();
        step(1);
        settle();
    }
}

void postCompletion(Work completion) {
    if (completion) {
        postToMain(std::move(completion));
    }
}

} // namespace kestova
