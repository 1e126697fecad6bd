#pragma once

#include "platform/runtime/threads/work.h"

#include <QVariantAnimation>

#include <functional>

namespace kestova {

/// The animation between two controllers. Only one runs at a time.
class Transition {
public:
    using Step = std::function<void(double progress)>;

    Transition();
    /// A transition that is cut off still has its completion posted.
    ~Transition();

    /// Calls `step` from 0 to 1, then `settle`, then posts `completion` to the main thread.
    void run(bool animated, Step step, Work settle, Work completion);

    /// Jumps to the end of the running transition, if there is one.
    void finish();

private:
    QVariantAnimation animation_;
    Step step_;
    Work settle_;
    Work completion_;
};

/// Posts `completion` to the main thread unless it is empty.
void postCompletion(Work completion);

} // namespace kestova
