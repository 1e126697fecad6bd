#pragma once

#include "authengine/gateway/gateway_facade.h"
#include "core/log/log_monitor.h"
#include "kestova/js_api_handler.h"
#include "orchestration/flow/context.h"
#include "orchestration/flow/next_messages.h"
#include "platform/runtime/lifetime.h"

#include <functional>
#include <memory>

namespace kestova {

class PendingAlert;

/// A "next" request, and the run that built it. Its reply is applied to that run and no other.
struct NextCall {
    KSVNextRequest request;
    std::weak_ptr<KSVTesselContext> context;
};

/// The services that the scheduler, the tasks and the pages share. Safe on any thread, which must
/// hold no lock: several of them wait for the main thread.
class KSVTesselFoundation {
public:
    /// The reply is null when the call failed.
    using NextCompletion =
        std::function<void(bool success, const std::shared_ptr<KSVNextResponse>& reply)>;
    using AlertCompletion = std::function<void(bool positive)>;

    static KSVTesselFoundation& sharedInstance();

    /// That of the running flow; a cleared one while there is none.
    std::shared_ptr<KSVTesselContext> context() const;
    void setContext(std::weak_ptr<KSVTesselContext> context);

    const KestovaLogMonitor& logMonitor() const { return logMonitor_; }
    void logWithSeedId(const QString& seed, const QVariantMap& extInfo) const;

    static NextCall buildRequestWithNextindex(const std::shared_ptr<KSVTesselContext>& context,
                                              qint64 index);

    /// The completion, which may be empty, runs after the reply has been applied.
    void sendRPCWithRequest(const NextCall& call, const NextCompletion& completionCallback = {});

    /// The same, under the loading toast.
    void sendRPCUnderToast(const NextCall& call, const NextCompletion& completionCallback);

    /// Lets the user repeat the call until it gets through. Fails when they leave instead, and when
    /// the run ends meanwhile.
    void promisedRPCWithRequest(const NextCall& call,
                                const std::weak_ptr<ViewController>& viewController,
                                const NextCompletion& completionCallback);

    /// Tells the server that the run is given up at `index`, without waiting for its reply.
    void handleCancelWithRequestIndex(const std::shared_ptr<KSVTesselContext>& context,
                                      qint64 index);

    static void preprocessNextResponse(const KSVNextResponse& reply, KSVTesselContext& context);

    static void toastWithStatus(bool shows);
    static QString localizedStringForKey(const QString& key);
    /// The strings table of the current language, which `localizedStringForKey` reads.
    static QString stringsTablePath();

    /// An empty `negative` leaves that button out. Without a controller the screen's root shows the
    /// alert; one that cannot be shown at all, or that goes without a button, counts as refused.
    /// The callback is called once.
    static std::shared_ptr<PendingAlert> AlertWithTitle(
        const QString& title, const QString& message, const QString& positive,
        const QString& negative, const std::shared_ptr<ViewController>& viewController,
        const AlertCompletion& completcionCallback);

    /// Takes the toast and the retry alert of a run that has ended off the screen.
    void dismissWaitingViews();

    /// The actions that the pages of a flow call.
    void handler(const QVariantMap& data, const QVariantMap& context,
                 const JsApiCallback& callback);

private:
    void askToRetry(const NextCall& call, const std::weak_ptr<ViewController>& viewController,
                    const NextCompletion& completionCallback);

    const KestovaLogMonitor logMonitor_;
    const NVXGatewayFacade gatewayFacade_{};
    Guarded<std::weak_ptr<KSVTesselContext>> context_;
    /// Main thread. Also while it waits behind another alert.
    std::shared_ptr<PendingAlert> retryAlert_;
};

} // namespace kestova
