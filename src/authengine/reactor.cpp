#include "authengine/reactor.h"

#include "authengine/keys.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/runtime/threads/queues.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kParallelTaskPrefix{"__parallel__"};

NVXEvent eventFor(const NVXCommand& command) {
    switch (command.commandType) {
    case NVXCommandType::Quit:
    case NVXCommandType::Notify:
        return NVXEvent::eventWithCommand({command.commandType});
    case NVXCommandType::Parameters:
        return NVXEvent::eventWithCommand(command);
    default:
        return {};
    }
}

IBioAuthTask::FinishObserver queuedForMain(IBioAuthTask::FinishObserver observer) {
    return [observer = std::move(observer)](const NVXTaskContext& outcome) {
        postToMain([observer, outcome] { observer(outcome); });
    };
}

} // namespace

NVXReactor::~NVXReactor() {
    if (!isMainThread()) {
        postToMain([factor = std::move(factor_), tasks = std::move(tasks_),
                    current = std::move(currentTask_), pipe = std::move(globalConfig_)] {});
    }
}

void NVXReactor::setTaskList(TaskList tasks) {
    tasks_ = std::move(tasks);
}

void NVXReactor::setFactor(std::shared_ptr<IBioAuthFactor> factor) {
    factor_ = std::move(factor);
}

void NVXReactor::runWithGlobalConfig(PipeInfo globalConfig, ResponseCallback responseCallback) {
    if (!responseCallback || phase_ != Phase::Idle) {
        return;
    }
    const auto self = shared_from_this(); // A callback may drop the engine.
    phase_ = Phase::Running;
    rcb_.set(std::move(responseCallback));
    globalConfig_ = globalConfig ? std::move(globalConfig) : std::make_shared<SharedDictionary>();
    if (tasks_.empty()) {
        failAtOnce(u"bio task empty"_s);
        return;
    }

    eventListener_->setDelegate(self);
    eventListener_->registerAllEvents();
    const CommandBlock commandBlock =
        weakly(this, [this](const NVXBackwardCommand& command) { execBackwardCommand(command); });
    globalConfig_->set(kTaskCommandBlockKey, commandBlock);
    runTask(0, globalConfig_);
}

void NVXReactor::runTask(std::size_t index, const PipeInfo& pipeInfo) {
    if (phase_ != Phase::Running) {
        return;
    }
    const auto task = tasks_.at(index);
    currentTaskIndex_ = index;
    currentTask_ = task;

    const auto process = weakly(this, [this, turn = ++turn_](const NVXTaskContext& outcome) {
        if (turn == turn_ && phase_ == Phase::Running) {
            processStateChange(outcome);
        }
    });
    task->observeFinish(queuedForMain(process));
    addTaskTimer();
    task->invokeWithPipeInfo(pipeInfo ? pipeInfo : std::make_shared<SharedDictionary>());
}

void NVXReactor::processStateChange(const NVXTaskContext& outcome) {
    leaveCurrentTask();
    if (outcome.resultCode != NVXResultType::Success) {
        fail(outcome);
        return;
    }
    response_.successResult->insert(outcome.successResult);
    if (currentTaskIndex_ + 1 >= tasks_.size()) {
        succeed(outcome);
        return;
    }
    const PipeInfo pipeInfo = currentTask_->pipeInfo();
    currentTask_->reset();
    runTask(currentTaskIndex_ + 1, pipeInfo);
}

void NVXReactor::processParallelStateChange(const std::shared_ptr<IBioAuthTask>& task,
                                            const NVXTaskContext& outcome) {
    if (phase_ != Phase::Running) {
        return;
    }
    if (outcome.resultCode != NVXResultType::Success) {
        fail({.resultCode = outcome.resultCode, .failReason = outcome.failReason});
        return;
    }
    task->observeFinish({});
    task->reset();
    std::erase(parallelTasks_, task);
}

void NVXReactor::leaveCurrentTask() {
    ++turn_;
    taskTimer_.stop();
    currentTask_->observeFinish({});
}

void NVXReactor::exec(const NVXCommand& command, CompletionCallback completion) {
    // The task may answer after an animation, so the answer keeps the run's objects alive.
    const CompletionCallback answer = [self = shared_from_this(),
                                       completion = std::move(completion)](
                                          bool success, const QVariantMap& result) {
        if (completion) {
            completion(success, result);
        }
    };
    runOnMain([&] {
        if (command.commandType == NVXCommandType::Quit) {
            rcb_.set({});
            internalExit();
        }
        if (const auto task = currentTask_) {
            task->processEvent(eventFor(command), answer);
        } else {
            answer(true, {});
        }
    });
}

void NVXReactor::execBackwardCommand(const NVXBackwardCommand& command) {
    const QVariantMap& params = command.params;
    switch (command.commandType) {
    case NVXCommandType::Restart: {
        const qint64 index = integerValue(params.value(kCommandRestartTaskIndexKey));
        const Work work = weakly(this, [this, index] { restart(index); });
        // On the main thread the sender is the very task that is to be reset.
        isMainThread() ? postToMain(work) : runOnMain(work);
        break;
    }
    case NVXCommandType::AddParallel:
        addParallelTask(
            params.value(kAddParallelTaskInstanceKey).value<std::shared_ptr<IBioAuthTask>>());
        break;
    case NVXCommandType::GlobalTimer: {
        const GlobalTimerOperation operation{integerValue(params.value(kGlobalTimerCommandKey))};
        runOnMain([&] { operateGlobalTimer(operation); });
        break;
    }
    case NVXCommandType::Upload:
        report(NVXResultType::Upload, params);
        break;
    case NVXCommandType::Report:
        report(NVXResultType::Report, params);
        break;
    default:
        break;
    }
}

void NVXReactor::restart(qint64 index) {
    if (phase_ != Phase::Running) {
        return;
    }
    globalTimer_.stop();
    leaveCurrentTask();
    currentTask_->reset();
    if (index < 0 || index >= std::ssize(tasks_)) {
        failAtOnce(u"bio retry task exceed"_s);
        return;
    }
    const PipeInfo pipeInfo = currentTask_->pipeInfo();
    if (factor_ && pipeInfo) {
        factor_->onEngineWillRestart(pipeInfo);
    }
    runTask(static_cast<std::size_t>(index), pipeInfo);
}

void NVXReactor::addParallelTask(const std::shared_ptr<IBioAuthTask>& task) {
    std::optional<PipeInfo> pipeInfo;
    runOnMain([&] {
        if (task && phase_ == Phase::Running) {
            parallelTasks_.push_back(task);
            pipeInfo = currentTask_->pipeInfo();
        }
    });
    if (!pipeInfo) {
        return;
    }

    const auto process =
        weakly(this, [this, weakTask = std::weak_ptr(task)](const NVXTaskContext& outcome) {
            if (const auto finished = weakTask.lock()) {
                processParallelStateChange(finished, outcome);
            }
        });
    task->setTaskName(kParallelTaskPrefix + task->taskName());
    task->observeFinish(queuedForMain(process));
    task->invokeWithPipeInfo(*pipeInfo);
}

void NVXReactor::operateGlobalTimer(GlobalTimerOperation operation) {
    switch (operation) {
    case GlobalTimerOperation::Start:
        addGlobalTimer();
        break;
    case GlobalTimerOperation::Stop:
        globalTimer_.stop();
        break;
    case GlobalTimerOperation::Pause:
        globalTimer_.pause();
        break;
    case GlobalTimerOperation::Resume:
        globalTimer_.resume();
        break;
    }
}

void NVXReactor::report(NVXResultType type, const QVariantMap& params) {
    const QString empty;
    respond({type, empty, empty, empty, empty, params});
}

void NVXReactor::eventTriggered(const NVXEvent& event) {
    // Becoming active means something only after having resigned during this run.
    if (event.eventType != NVXEventType::BecomeActive ||
        eventListener_->eventTriggeredTimes(NVXEventType::ResignActive) > 0) {
        runOnMain([&] { deliverEvent(event); });
    }
}

void NVXReactor::deliverEvent(const NVXEvent& event) {
    if (phase_ == Phase::Idle || phase_ == Phase::Ended) {
        return;
    }
    const NVXEventType type = event.eventType;
    for (Timer* timer : {&globalTimer_, &taskTimer_}) {
        if (type == NVXEventType::ResignActive || type == NVXEventType::AlertAppear) {
            timer->pause();
        } else if (type == NVXEventType::BecomeActive || type == NVXEventType::AlertDisappear) {
            timer->resume();
        }
    }
    currentTask_->processEvent(event, {});
    for (const auto& task : parallelTasks_) {
        postToGlobal([task, event] { task->processEvent(event, {}); });
    }
}

void NVXReactor::addTaskTimer() {
    if (const QVariant seconds = currentTask_->getConfig().value(kTaskTimeoutKey);
        seconds.isValid()) {
        taskTimer_.start(delayOfSeconds(floatValue(seconds)),
                         [] { postNotification(kTaskTimeoutKey); });
    }
}

void NVXReactor::addGlobalTimer() {
    const QVariant seconds = globalConfig_->value(kGlobalTimeoutKey);
    if (phase_ != Phase::Running || !seconds.isValid() || globalTimer_.isActive()) {
        return;
    }
    const Timer::Duration timeout = delayOfSeconds(floatValue(seconds));
    globalTimer_.start(timeout, [] { postNotification(kGlobalTimeoutKey); });
    // A resume without a pause grants the whole time again.
    globalTimer_.setRemained(timeout);
}

void NVXReactor::succeed(const NVXTaskContext& outcome) {
    response_.resultType = NVXResultType::Success;
    response_.retCodeSub = outcome.retCodeSub;
    response_.retMessageSub = outcome.retMessageSub;
    internalExit();
    postToGlobal([self = shared_from_this(), response = response_] { self->respond(response); });
}

void NVXReactor::fail(const NVXTaskContext& outcome) {
    phase_ = Phase::Failing;
    response_.resultType = outcome.resultCode;
    response_.failReason = outcome.failReason;
    response_.retCodeSub = outcome.retCodeSub;
    response_.retMessageSub = outcome.retMessageSub;

    const auto endRun = weakly(this, [this, response = response_](bool, const QVariantMap&) {
        bool isFirstAnswer = false;
        runOnMain([&] {
            isFirstAnswer = phase_ == Phase::Failing;
            internalExit();
        });
        if (isFirstAnswer) {
            respond(response);
        }
    });
    currentTask_->processEvent({NVXEventType::Quit}, endRun);
}

void NVXReactor::failAtOnce(const QString& reason) {
    response_.resultType = NVXResultType::EngineFailure;
    response_.failReason = reason;
    internalExit();
    respond(response_);
}

void NVXReactor::internalExit() {
    const Phase earlier = std::exchange(phase_, Phase::Ended);
    // Before the run, the task list may still be in the hands of the thread that starts it.
    if (earlier == Phase::Idle || earlier == Phase::Ended) {
        return;
    }
    globalTimer_.stop();
    taskTimer_.stop();
    eventListener_->unregisterAllEvents();
    for (const TaskList& list : {std::exchange(tasks_, {}), std::exchange(parallelTasks_, {})}) {
        for (const auto& task : list) {
            task->observeFinish({});
            task->reset();
        }
    }
}

void NVXReactor::respond(const NVXResponse& response) const {
    if (const ResponseCallback callback = rcb_.get()) {
        callback(response);
    }
}

} // namespace kestova
