#pragma once

#include "authengine/command.h"
#include "authengine/request.h"
#include "authengine/response.h"
#include "platform/runtime/lifetime.h"

#include <memory>

namespace kestova {

class NVXAuthEngine;

inline constexpr QLatin1StringView kAuthEngineClassName{"NVXAuthEngine"};

/// Reaches the engine through the class registry, and makes a new one for every run. Safe on any
/// thread.
class BioAuthFacade {
public:
    /// Absent when the registry has no engine.
    static std::optional<QString> getBioMetaInfo();
    static void preLoad();

    void authWithRequest(const NVXRequest& request, ResponseCallback callback);

    /// Without an engine there is nobody to tell, and the completion is called at once.
    void exec(const NVXCommand& command, CompletionCallback completion = {});

    bool isBusy() const;
    QString version() const;

private:
    Guarded<std::shared_ptr<NVXAuthEngine>> cls_;
};

namespace authengine {

/// Does its work once.
void registerClasses();

} // namespace authengine
} // namespace kestova
