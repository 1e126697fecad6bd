#pragma once

#include "authengine/event_listener.h"
#include "authengine/factor.h"
#include "platform/runtime/threads/timer.h"

#include <memory>

namespace kestova {

/// Runs one factor's tasks in order, and gives any number of reports and then at most one final
/// response.
///
/// The state of the run belongs to the main thread, so it needs no lock. A task's end is queued
/// there, and is thus handled only after the call in which the task ended has returned. The next
/// task is invoked in that same step: there is no moment at which a command could find the current
/// task without its pipe information.
class NVXReactor : public NVXEventProtocol, public std::enable_shared_from_this<NVXReactor> {
public:
    /// On any thread; the factor and the tasks are released on the main thread.
    ~NVXReactor() override;

    /// Both before the run.
    void setTaskList(TaskList tasks);
    void setFactor(std::shared_ptr<IBioAuthFactor> factor);

    /// On the main thread, once. Does nothing without a callback, or after a quit.
    ///
    /// A report arrives on the thread of the task that sent it, success on a background thread,
    /// and a failure on the thread on which the task answered its quit event.
    void runWithGlobalConfig(PipeInfo globalConfig, ResponseCallback responseCallback);

    /// On any thread; waits for the main thread. After the end a command still reaches the last
    /// task, which is how a screen that was left up gets closed.
    void exec(const NVXCommand& command, CompletionCallback completion = {});

    void eventTriggered(const NVXEvent& event) override;

private:
    enum class Phase {
        Idle,
        Running,
        /// A task has failed and has yet to answer its quit event.
        Failing,
        Ended,
    };

    void runTask(std::size_t index, const PipeInfo& pipeInfo);
    void processStateChange(const NVXTaskContext& outcome);
    void processParallelStateChange(const std::shared_ptr<IBioAuthTask>& task,
                                    const NVXTaskContext& outcome);
    void leaveCurrentTask();

    void execBackwardCommand(const NVXBackwardCommand& command);
    void restart(qint64 index);
    void addParallelTask(const std::shared_ptr<IBioAuthTask>& task);
    void operateGlobalTimer(GlobalTimerOperation operation);
    void report(NVXResultType type, const QVariantMap& params);

    void deliverEvent(const NVXEvent& event);
    void addTaskTimer();
    void addGlobalTimer();

    void succeed(const NVXTaskContext& outcome);
    void fail(const NVXTaskContext& outcome);
    void failAtOnce(const QString& reason);
    void internalExit();
    void respond(const NVXResponse& response) const;

    Phase phase_ = Phase::Idle;
    std::shared_ptr<IBioAuthFactor> factor_;
    TaskList tasks_;
    TaskList parallelTasks_;
    std::shared_ptr<IBioAuthTask> currentTask_;
    std::size_t currentTaskIndex_ = 0;
    /// Counts the starts and ends of tasks, to tell a queued end of an earlier one.
    quint64 turn_ = 0;
    PipeInfo globalConfig_;
    NVXResponse response_;
    Guarded<ResponseCallback> rcb_;
    const std::shared_ptr<NVXEventListener> eventListener_ = std::make_shared<NVXEventListener>();
    Timer globalTimer_;
    Timer taskTimer_;
};

} // namespace kestova
