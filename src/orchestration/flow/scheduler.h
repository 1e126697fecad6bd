#pragma once

#include "kestova/js_api_handler.h"
#include "orchestration/flow/task.h"
#include "platform/runtime/threads/queues.h"

#include <atomic>
#include <memory>

namespace kestova {

/// Walks one flow from task to task, until an index ends it. No thread waits meanwhile: each task
/// that finishes queues the next step. Safe on any thread.
class KSVTesselCore : public std::enable_shared_from_this<KSVTesselCore> {
public:
    explicit KSVTesselCore(std::weak_ptr<KSVTesselContext> context);

    /// Returns at once. The completion runs exactly once, on the run's dispatch queue.
    void scheduleWithTasks(TaskConfigs tasks, qint64 startIndex, Work completionCallback);

    /// Ends the run as soon as its current task has let go.
    void exit();

    /// Neither finishes nor answers anything unless the current task is a web task.
    void handleEndWebTaskWithData(const QVariantMap& data, const JsApiCallback& completionCallback);

private:
    using Context = std::shared_ptr<KSVTesselContext>;

    // On the dispatch queue.
    void step(qint64 index);
    void startNativeTask(const Context& context, const KSVTaskConfig& config);
    void startTask(const Context& context, const std::shared_ptr<KSVTesselTaskProtocol>& task);
    void runServerStep(const Context& context, const KSVTaskConfig& config);
    void handleFinalizeWithNextIndex(const Context& context, qint64 index);
    void endWithError(KSVTesselContext& context, const QString& subCode);
    void complete();

    void stepLater(qint64 index);
    static void handleSystemErrorWith(KSVTesselContext& context, const QString& subCode);

    const std::weak_ptr<KSVTesselContext> context_;
    const SerialQueue dispatchQueue_{"com.kestova.tessel.dispatch.queue"};
    const SerialQueue taskQueue_{"com.kestova.tessel.task.queue"};
    Guarded<std::shared_ptr<KSVTesselTaskProtocol>> currentTask_;
    std::atomic<bool> isExiting_ = false;

    // On the dispatch queue.
    TaskConfigs tasks_;
    Work completion_;
    bool isWaitingForTask_ = false;
    int nativeTasksInARow_ = 0;
};

} // namespace kestova
