/*
 * Drives a flow as a chain of short steps on a serial dispatch queue, while tasks start and stop
 * on a second queue. step looks up the task for an index, starts it and returns; the task's
 * completion then queues the next step with the index it chose. Ending indexes, an exit, a
 * released context and errors lead to complete, which hands over the completion once. The walking
 * state has no lock because it is touched on the dispatch queue alone, so callbacks from elsewhere
 * must go through stepLater.
 */
#include "orchestration/flow/scheduler.h"

#include "orchestration/flow/foundation.h"
#include "orchestration/flow/native_task.h"
#include "orchestration/flow/web_task.h"
#include "orchestration/sub_codes.h"
#include "platform/runtime/literals.h"

namespace kestova {

namespace {

/// Far more than any user goes through. Rules that lead a failing task back to itself reach it,
/// and would otherwise spin with nothing on the screen to stop them.
constexpr int kMaxNativeTasksInARow = 100;

} // namespace

KSVTesselCore::KSVTesselCore(std::weak_ptr<KSVTesselContext> context)
    : context_(std::move(context)) {}

void KSVTesselCore::scheduleWithTasks(TaskConfigs tasks, qint64 startIndex,
                                      Work completionCallback) {
    // The strong reference keeps the core alive until the first step has run; later blocks are
    // wrapped in weakly instead.
    dispatchQueue_.async([self = shared_from_this(), tasks = std::move(tasks), startIndex,
                          completion = std::move(completionCallback)] {
        self->tasks_ = tasks;
        self->completion_ = completion;
        self->step(startIndex);
    });
}

void KSVTesselCore::exit() {
    // Set before queueing, so that a step already in the queue ends the run instead of starting
    // another task.
    isExiting_ = true;
    dispatchQueue_.async(weakly(this, [this] {
        if (isWaitingForTask_) {
            // Behind the task's start, and before anything can follow this run.
            taskQueue_.sync([this] { currentTask_.get()->exit(); });
        } else {
            complete();
        }
    }));
}

void KSVTesselCore::handleEndWebTaskWithData(const QVariantMap& data,
                                             const JsApiCallback& completionCallback) {
    if (const auto task = std::dynamic_pointer_cast<KSVWebTask>(currentTask_.get())) {
        task->handleEndWebTaskWithData(data, completionCallback);
    }
}

void KSVTesselCore::step(qint64 index) {
    isWaitingForTask_ = false;
    const Context context = context_.lock();
    if (index == kEndIndex || index == kAbandonedIndex || isExiting_ || !context) {
        return complete();
    }
    // Must precede the start of the task: a native task looks up its output rules by this index.
    context->setCurrentTaskIndex(index);
    const KSVTaskConfig config = findTask(tasks_, index).value_or(KSVTaskConfig());
    if (config.type == kNativeTaskType) {
        startNativeTask(context, config);
    } else if (config.type == kWebTaskType) {
        nativeTasksInARow_ = 0;
        startTask(context, std::make_shared<KSVWebTask>(config));
    } else if (config.type == kServerTaskType) {
        runServerStep(context, config);
    } else {
        endWithError(*context, sub_code::kUnknownTask);
    }
}

void KSVTesselCore::stepLater(qint64 index) {
    dispatchQueue_.async(weakly(this, [this, index] { step(index); }));
}

void KSVTesselCore::startNativeTask(const Context& context, const KSVTaskConfig& config) {
    // Counts before it starts: the 100th native task in a row still runs, the 101st ends the run.
    // A web task sets the count back to 0.
    if (++nativeTasksInARow_ > kMaxNativeTasksInARow) {
        endWithError(*context, sub_code::kUnknownTask);
    } else {
        startTask(context, std::make_shared<KSVNativeTask>(config));
    }
}

void KSVTesselCore::startTask(const Context& context,
                              const std::shared_ptr<KSVTesselTaskProtocol>& task) {
    // Set here rather than in the queued block, so that an exit handled before the task has
    // started still goes to the task instead of completing the run.
    isWaitingForTask_ = true;
    taskQueue_.async(weakly(this, [this, context, task] {
        currentTask_.set(task);
        task->runWithContext(context, weakly(this, [this](qint64 index) { stepLater(index); }));
    }));
}

void KSVTesselCore::runServerStep(const Context& context, const KSVTaskConfig& config) {
    if (config.name == kCancelStep) {
        KSVTesselFoundation::sharedInstance().handleCancelWithRequestIndex(context, config.index);
        complete();
    } else if (config.name == kFinalizeStep) {
        handleFinalizeWithNextIndex(context, config.index);
    } else {
        endWithError(*context, sub_code::kUnknownServerStep);
    }
}

void KSVTesselCore::handleFinalizeWithNextIndex(const Context& context, qint64 index) {
    KSVTesselFoundation::sharedInstance().promisedRPCWithRequest(
        KSVTesselFoundation::buildRequestWithNextindex(context, index),
        context->currentViewController(), weakly(this, [this](bool success, const auto&) {
            // A reply has already left its token and its outputs in the context.
            if (const Context running = context_.lock(); running && !success && !isExiting_) {
                // A run that was told to exit skips this, so a finalize cut short by that exit is
                // not recorded as a system error.
                handleSystemErrorWith(*running, sub_code::kFinalizeAbandoned);
            }
            stepLater(kEndIndex);
        }));
}

void KSVTesselCore::endWithError(KSVTesselContext& context, const QString& subCode) {
    handleSystemErrorWith(context, subCode);
    complete();
}

void KSVTesselCore::handleSystemErrorWith(KSVTesselContext& context, const QString& subCode) {
    context.addKcodeWithName(u"tesselClient"_s, subCode);
    KSVTesselFoundation::sharedInstance().logWithSeedId(u"ktech_system_error"_s,
                                                        {{u"subCode"_s, subCode}});
    context.setCode(KSVTesselCode::Interrupted);
}

void KSVTesselCore::complete() {
    // The member is emptied before the call. When an exit completes the run during a finalize
    // request, the step that its reply queues finds nothing left to call.
    if (const Work completion = std::exchange(completion_, {})) {
        completion();
    }
}

} // namespace kestova
