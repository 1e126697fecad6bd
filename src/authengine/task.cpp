/*
 * Keeps a task's context and its finish observer behind one lock, so that when several threads try
 * to end the task, the first one alone stores its outcome and calls the observer.
 */
#include "authengine/task.h"

#include "authengine/keys.h"

namespace kestova {

void IBioAuthTask::reset() {
    // Handing the old context out lets its strings and maps be destroyed after the lock is
    // released.
    progress_.with([](Progress& progress) { return std::exchange(progress.context, {}); });
}

NVXTaskContext IBioAuthTask::context() const {
    return progress_.get().context;
}

bool IBioAuthTask::isFinished() const {
    return context().state == NVXTaskContext::State::Finished;
}

void IBioAuthTask::observeFinish(FinishObserver observer) {
    progress_.with([&](Progress& progress) { progress.observer.swap(observer); });
}

bool IBioAuthTask::finish(NVXTaskContext outcome) {
    outcome.state = NVXTaskContext::State::Finished;
    // Copied under the lock but called after it, so that the observer can read or reset this task.
    FinishObserver observer;
    const bool isFirst = progress_.with([&](Progress& progress) {
        if (progress.context.state == NVXTaskContext::State::Finished) {
            return false;
        }
        progress.context = outcome;
        observer = progress.observer;
        return true;
    });
    if (observer) {
        observer(outcome);
    }
    return isFirst;
}

void IBioAuthTask::sendCommand(const NVXBackwardCommand& command) const {
    const PipeInfo pipe = pipeInfo();
    if (const auto block = pipe ? pipe->get<CommandBlock>(kTaskCommandBlockKey) : std::nullopt) {
        (*block)(command);
    }
}

} // namespace kestova
