#pragma once

#include "authengine/command.h"
#include "authengine/event.h"
#include "authengine/response.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/shared_dictionary.h"

#include <memory>
#include <optional>
#include <vector>

namespace kestova {

/// The dictionary that travels from task to task.
using PipeInfo = std::shared_ptr<SharedDictionary>;

/// How a task stands.
struct NVXTaskContext {
    enum class State : int { Running = 0, Finished = 2 };

    State state = State::Running;
    NVXResultType resultCode = NVXResultType::Success;
    std::optional<QString> failReason = QString();
    /// Merged into the response when the task succeeds.
    QVariantMap successResult;
    std::optional<QString> retCodeSub;
    std::optional<QString> retMessageSub;
};

/// One step of a factor. The pipeline calls it on the main thread; only a parallel task is called
/// elsewhere.
///
/// `reset` and the quit event also reach a task that was never invoked, and on a host's quit the
/// event comes after the reset.
class IBioAuthTask {
public:
    using FinishObserver = std::function<void(const NVXTaskContext&)>;

    virtual ~IBioAuthTask() = default;

    /// Starts the work and returns without waiting for it.
    virtual void invokeWithPipeInfo(const PipeInfo& pipeInfo) = 0;

    /// Application and timer events come without a completion. That of the quit event must be
    /// called: the run's end waits for it.
    virtual void processEvent(const NVXEvent& event, const CompletionCallback& completion) = 0;

    /// May hold kTaskTimeoutKey.
    virtual QVariantMap getConfig() const { return {}; }

    /// Returns the task to its initial state. This base renews the context, and overrides call it.
    virtual void reset();

    /// What the next task, or a restarted one, receives.
    virtual PipeInfo pipeInfo() const = 0;

    // These are safe on any thread.

    QString taskName() const { return taskName_.get(); }
    void setTaskName(QString name) { taskName_.set(std::move(name)); }

    NVXTaskContext context() const;
    bool isFinished() const;

    /// Replaces the observer, which outlives resets. It is called on the thread that finishes.
    void observeFinish(FinishObserver observer);

protected:
    explicit IBioAuthTask(QString taskName) : taskName_(std::move(taskName)) {}

    /// Ends the task with `outcome`, on any thread. The first end wins: until the next reset, a
    /// further one changes nothing and gives false.
    bool finish(NVXTaskContext outcome = {});

    /// Sends `command` through the command block of this task's pipe information, if it has one.
    void sendCommand(const NVXBackwardCommand& command) const;

private:
    struct Progress {
        NVXTaskContext context;
        FinishObserver observer;
    };

    Guarded<QString> taskName_;
    Guarded<Progress> progress_;
};

using TaskList = std::vector<std::shared_ptr<IBioAuthTask>>;

} // namespace kestova
