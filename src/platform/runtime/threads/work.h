#pragma once

#include <functional>

namespace kestova {

/// What a queue, a timer or the main thread is asked to run.
using Work = std::function<void()>;

/// Runs `work` at a thread boundary: an exception is logged and goes no further.
void runContained(const Work& work) noexcept;

/// Hands `work` to `post` and waits until it has run, or has been dropped without running.
void postAndWait(const std::function<void(Work)>& post, const Work& work);

} // namespace kestova
