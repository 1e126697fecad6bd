#pragma once

#include <QVariantMap>

#include <functional>

namespace kestova {

enum class NVXCommandType : qint64 {
    // From the host to the current task.

    /// Ends the run without a final response.
    Quit = 100,
    Notify = 101,
    /// Carries parameters, such as the server's verdict.
    Parameters = 102,

    // From a task to the pipeline.

    /// With kCommandRestartTaskIndexKey.
    Restart = 300,
    /// With a `std::shared_ptr<IBioAuthTask>` under kAddParallelTaskInstanceKey.
    AddParallel = 302,
    /// With a GlobalTimerOperation's number under kGlobalTimerCommandKey.
    GlobalTimer = 305,
    /// Both hand their parameters to the engine's caller.
    Upload = 400,
    Report = 401,
};

enum class GlobalTimerOperation : qint64 { Start = 0, Stop = 1, Pause = 2, Resume = 3 };

struct NVXCommand {
    NVXCommandType commandType{};
    QVariantMap params;
};

struct NVXBackwardCommand {
    NVXCommandType commandType{};
    QVariantMap params;
};

/// Callable on any thread; it does nothing once the pipeline is gone. Reports reach the engine's
/// caller on the sender's thread. The other commands wait for the main thread, and a restart sent
/// from there is queued.
using CommandBlock = std::function<void(const NVXBackwardCommand&)>;

using CompletionCallback = std::function<void(bool success, const QVariantMap& result)>;

} // namespace kestova
