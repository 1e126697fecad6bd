#pragma once

#include "kestova/tessel_facade.h"
#include "orchestration/flow/context.h"
#include "orchestration/flow/scheduler.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/notification_center.h"

#include <atomic>
#include <memory>

namespace kestova {

/// Members of the client configuration's top level that the entry reads too.
inline constexpr QLatin1StringView kFlowIdKey{"flowId"};
inline constexpr QLatin1StringView kFactorContextKey{"factorContext"};

/// Empty unless the text is a JSON object.
QVariantMap parseClientConfig(const QString& text);

/// One flow, from its request to its answer. Safe on any thread.
class TesselRun : public std::enable_shared_from_this<TesselRun> {
public:
    /// Changes nothing outside itself, so a run that is not accepted can simply be dropped.
    TesselRun(const KSVTesselRequest& request, QString productType);

    /// The completion runs once, when nothing of the run is left: inside this call for a
    /// configuration without a factor context, else on the run's dispatch queue.
    void start(const KSVTesselFacade::Completion& completion);

    /// Only the first call counts, and none after the end.
    void exit();

    void finishWebTask(const QVariantMap& data, const JsApiCallback& reply);

private:
    void fillContext();
    void forceendwebtask();
    KSVTesselResponse finish();
    void returnToHost();

    void onStart() const;
    void onFinish(QVariantMap fields) const;
    bool isEkyc() const { return productType_ == kEkycProduct; }
    QVariantMap flowIdField() const;

    const QString flowId_;
    const QString productType_;
    const QVariantMap bizParam_;
    const QVariantMap clientConfig_;
    const std::optional<QVariantMap> factorContext_;
    const TaskConfigs tasks_;
    const std::shared_ptr<KSVTesselContext> context_;
    const std::shared_ptr<KSVTesselCore> tesselCore_;

    Guarded<std::weak_ptr<ViewController>> parentViewController_;
    Observation backObservation_;
    std::atomic<bool> isEnding_ = false;
};

} // namespace kestova
