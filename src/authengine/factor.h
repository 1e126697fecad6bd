#pragma once

#include "authengine/request.h"
#include "authengine/response.h"
#include "authengine/task.h"
#include "core/util/module.h"
#include "kestova/class_registry.h"

#include <memory>
#include <optional>
#include <vector>

namespace kestova {

/// One way to verify a person, as a list of tasks. A factor serves one run.
class IBioAuthFactor {
public:
    virtual ~IBioAuthFactor() = default;

    // Like the constructor, these two run on the thread that starts the run.

    /// Absent when the factor has no tasks for its request.
    virtual std::optional<TaskList> getTasks() = 0;
    /// Becomes the first task's pipe information, and may hold kGlobalTimeoutKey.
    virtual PipeInfo getGlobalConfig() = 0;

    /// Sees every response, reports included, before the engine's caller does; on any thread.
    virtual void finalizeResponse(NVXResponse& response) = 0;

    virtual QString factorName() const = 0;

    /// On the main thread, before a task is restarted with `pipeInfo`.
    virtual void onEngineWillRestart(const PipeInfo& /*pipeInfo*/) {}
};

/// The class registry's description of a factor. Only `initWithRequest` is required.
struct BioAuthFactorClass {
    /// Null when the factor cannot serve the request.
    std::function<std::shared_ptr<IBioAuthFactor>(const NVXRequest&)> initWithRequest;
    std::function<QString()> getVersion;
    std::function<std::vector<KSVModule>()> getModules;
    std::function<bool()> assetReady;

    /// Registers a class that is made from a request and has static `getVersion` and `getModules`.
    template <class Factor>
    static void add(const QString& name) {
        const auto make = [](const NVXRequest& request) {
            return std::make_shared<Factor>(request);
        };
        ClassRegistry::add(name, BioAuthFactorClass{make, Factor::getVersion, Factor::getModules});
    }
};

// The names under which the engine looks for the modules above it.
inline constexpr QLatin1StringView kFaceFactorClassName{"NVXLynraFacade"};
inline constexpr QLatin1StringView kDocumentFactorClassName{"OstraKDocFacade"};
inline constexpr QLatin1StringView kBehaviourFactorClassName{"KBehaviourFacade"};

} // namespace kestova
