#pragma once

#include "platform/runtime/threads/work.h"

#include <chrono>
#include <memory>
#include <string>

namespace kestova {

/// Runs `work` on a background thread. The pool grows on demand, so work may block.
void postToGlobal(Work work);

/// Waits until no background work is left. False when `limit` ran out first.
bool waitForGlobalQueue(std::chrono::milliseconds limit);

/// Runs work one piece at a time, in order, off the main thread.
///
/// Copies refer to the same queue. Dropping the last copy never waits: queued work still runs.
class SerialQueue {
public:
    /// The label names the thread in a debugger.
    explicit SerialQueue(std::string label);

    void async(Work work) const;

    /// Runs `work` on the calling thread, after the work queued before it and before any queued
    /// later, and returns after it. From the queue's own work it runs at once.
    void sync(const Work& work) const;

    /// Whether the calling thread is running this queue's work.
    bool isCurrent() const;

private:
    class State;
    std::shared_ptr<State> state_;
};

} // namespace kestova
