#pragma once

#include "authengine/factor.h"
#include "document/config/protocol_model.h"
#include "document/monitor.h"
#include "platform/runtime/lifetime.h"

#include <QColor>

#include <memory>
#include <optional>
#include <vector>

namespace kestova {

/// The factor that captures an identity card or a passport, page by page.
class OstraKDocFacade : public IBioAuthFactor {
public:
    explicit OstraKDocFacade(const NVXRequest& request);

    static QString getVersion();
    static std::vector<KSVModule> getModules();

    /// Empty when the protocol names no known capture mode.
    std::optional<TaskList> getTasks() override { return tasks_; }
    PipeInfo getGlobalConfig() override;
    void finalizeResponse(NVXResponse& response) override;
    QString factorName() const override { return {}; }

private:
    std::shared_ptr<OstraKDocMonitor> startMonitor(const KSVCfgColl& firstPage) const;

    const std::weak_ptr<ViewController> parentViewController_;
    const std::optional<QString> qidId_;
    const std::optional<QColor> parentVCBarTintColor_;
    std::shared_ptr<const OstraKDocProtocolModel> protocolModel_;
    QString iosCfgStr_;
    TaskList tasks_;
    Guarded<std::shared_ptr<OstraKDocMonitor>> monitor_;
};

} // namespace kestova
