#pragma once

#include "authengine/factor.h"
#include "authengine/request.h"
#include "core/log/log_monitor.h"
#include "core/util/module.h"
#include "face/config/config_manager.h"
#include "kestova/class_registry.h"
#include "platform/runtime/clock.h"

#include <memory>
#include <optional>
#include <vector>

namespace kestova {

/// The tasks that the face factor finds by their names.
using FaceTaskClasses = ClassFamily<IBioAuthTask>;

/// The face capture as the engine sees it. Its tasks check the camera permission, find the model,
/// present the screen, capture and upload.
class NVXLynraFacade : public IBioAuthFactor {
public:
    explicit NVXLynraFacade(NVXRequest request);

    static QString getVersion();
    static std::vector<KSVModule> getModules();

    /// Absent when the configuration's variant has no tasks.
    std::optional<TaskList> getTasks() override { return tasks_; }
    PipeInfo getGlobalConfig() override;
    void onEngineWillRestart(const PipeInfo& pipeInfo) override;
    /// Also gives the screen its brightness back, for a report as for the end.
    void finalizeResponse(NVXResponse& response) override;
    QString factorName() const override { return {}; }

private:
    /// Absent without extra information.
    std::optional<QVariantMap> monitorBizInfo() const;
    void writeExitRecords(NVXResultType result) const;

    const NVXRequest request_;
    const NVXLynraBioRuxConfigManager biocfgManager_;
    const std::optional<TaskList> tasks_;
    PipeInfo pipeInfo_ = std::make_shared<SharedDictionary>();
    qint64 currentRetryCnt_ = 0;
    std::optional<double> brightness_;
    Clock::TimePoint startTime_;
};

namespace face {

/// Offers the factor, its tasks and the liveness actions. Does its work once.
void registerClasses();

} // namespace face
} // namespace kestova
