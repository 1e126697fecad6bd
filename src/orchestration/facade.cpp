/*
 * Takes a host's request, starts one of two flows for it and brings the outcome back to the host's
 * callbacks. The auth type in the client configuration decides the flow. A run's result reaches
 * the interrupt callback when its code is `Interrupted` and the complete callback otherwise, with
 * the sub code and extra information but not the code itself. Nothing is kept here between
 * requests.
 */
#include "kestova/facade.h"

#include "kestova/tessel_facade.h"
#include "orchestration/run.h"
#include "orchestration/sub_codes.h"
#include "platform/devices/cameras.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/ui/screen/alert_queue.h"
#include "platform/ui/screen/controller_value.h"

namespace kestova {
namespace {

void answer(const KSVFacade::Callback& callback, const KSVResponse& response) {
    if (callback) {
        runContained([&] { callback(response); });
    }
}

// A null controller gives false, so a request without one still goes on to its flow. `lacks` is
// filled in by reference, which relies on the work having run by the time `runOnMain` returns.
bool lacksNavigation(const std::shared_ptr<ViewController>& controller) {
    bool lacks = false;
    runOnMain([&] { lacks = controller && !controller->navigationController(); });
    return lacks;
}

void explainMissingNavigation(const std::weak_ptr<ViewController>& controller,
                              const KSVFacade::Callback& completeCallback) {
    // Captures copies, as the caller's request may be gone when this runs.
    postToMain([controller, completeCallback] {
        const Work refuse = [completeCallback] {
            answer(completeCallback, {sub_code::kNoViewController});
        };
        const Alert alert{
            u"Error"_s,
            u"The current ViewController needs put into the NavigationController, please check it."_s,
            {{u"Got It"_s, refuse}}};
        presentAlertInTurn(controller, alert, refuse);
    });
}

// Compares exactly, case included: "linkup" is no match.
bool isLinkup(const QString& authType) {
    return authType == "LINKUP"_L1 || authType == "KDOC"_L1 || authType == "KFACE"_L1 ||
           authType == "KBEHAVIOR"_L1;
}

} // namespace

KSVFacade& KSVFacade::sharedInstance() {
    return immortal<KSVFacade>();
}

void KSVFacade::startWithRequest(const KSVRequest& request, const Callback& completeCallback,
                                 const Callback& interruptCallback) {
    const auto controller = viewControllerIn(request.bizConfig.value(kKSVCurrentViewControllerKey));
    if (lacksNavigation(controller)) {
        return explainMissingNavigation(controller, completeCallback);
    }

    // A flow may open a camera soon: it will know the camera's shape by then.
    lookForCameras();
    const QVariantMap config = parseClientConfig(request.ksvConfig);
    // A missing factor context or type gives an empty text, which matches no flow and ends in the
    // last branch below.
    const QString authType =
        config.value(kFactorContextKey).toMap().value("authType"_L1).toString();
    const KSVTesselRequest run{textValue(config.value(kFlowIdKey)), request.ksvConfig,
                               request.bizConfig};
    const auto completion = [completeCallback, interruptCallback](const KSVTesselResponse& result) {
        answer(result.code == KSVTesselCode::Interrupted ? interruptCallback : completeCallback,
               {result.subCode, result.extInfo});
    };

    if (authType == "IDPROOF"_L1) {
        KSVTesselFacade::sharedInstance().startEkycWithRequest(run, completion);
    } else if (isLinkup(authType)) {
        KSVTesselFacade::sharedInstance().startLinkupWithRequest(run, completion);
    } else {
        // No run starts here, so `completion` is never called and the host is answered directly.
        answer(interruptCallback, {sub_code::kUnknownAuthType});
    }
}

QString KSVFacade::getMetaInfo() {
    return KSVTesselFacade::getMetaInfo();
}

} // namespace kestova
