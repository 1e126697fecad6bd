#pragma once

#include "orchestration/flow/context.h"
#include "orchestration/flow/task_config.h"
#include "platform/runtime/lifetime.h"

#include <functional>
#include <memory>

namespace kestova {

/// Both end a run alike.
inline constexpr qint64 kEndIndex = -1;
inline constexpr qint64 kAbandonedIndex = -2;

/// A step of a flow that runs on the client. Both operations are called on the run's task queue.
class KSVTesselTaskProtocol {
public:
    using Completion = std::function<void(qint64 nextIndex)>;

    explicit KSVTesselTaskProtocol(KSVTaskConfig config) : taskConfig_(std::move(config)) {}
    virtual ~KSVTesselTaskProtocol() = default;

    /// The completion is called exactly once, on any thread.
    void runWithContext(const std::shared_ptr<KSVTesselContext>& context,
                        Completion completionCallback) {
        context_ = context;
        callback_.set(std::move(completionCallback));
        run(context);
    }

    /// Makes the task complete soon, if it has not yet.
    virtual void exit() = 0;

protected:
    virtual void run(const std::shared_ptr<KSVTesselContext>& context) = 0;

    const KSVTaskConfig& taskConfig() const { return taskConfig_; }

    /// Null once the run has been released.
    std::shared_ptr<KSVTesselContext> context() const { return context_.lock(); }

    /// Only the first call counts.
    void finish(qint64 nextIndex) {
        if (const Completion callback = callback_.exchange({})) {
            callback(nextIndex);
        }
    }

private:
    const KSVTaskConfig taskConfig_;
    std::weak_ptr<KSVTesselContext> context_;
    Guarded<Completion> callback_;
};

} // namespace kestova
