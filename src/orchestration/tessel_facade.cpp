#include "kestova/tessel_facade.h"

#include "core/util/utils.h"
#include "kestova/identity_manager.h"
#include "orchestration/flow/foundation.h"
#include "orchestration/pages/page_call.h"
#include "orchestration/run.h"
#include "orchestration/run_settings.h"
#include "orchestration/shipped_resources.h"
#include "orchestration/sub_codes.h"
#include "platform/runtime/literals.h"
#include "platform/ui/screen/controller_value.h"

namespace kestova {
namespace {

/// The facade is busy exactly while there is one.
struct CurrentRun : Guarded<std::shared_ptr<TesselRun>> {
    bool claim(const std::shared_ptr<TesselRun>& run) {
        return with([&](std::shared_ptr<TesselRun>& current) {
            if (!current) {
                current = run;
            }
            return current == run;
        });
    }
};

std::optional<QString> refusalOf(const KSVTesselRequest& request) {
    if (!viewControllerIn(request.bizParam.value(kKSVCurrentViewControllerKey))) {
        return sub_code::kNoViewController;
    }
    if (!request.clientConfig) {
        return sub_code::kNoClientConfig;
    }
    if (!request.tesselId) {
        return sub_code::kNoFlowId;
    }
    return std::nullopt;
}

KSVTesselRequest requestOfPage(const QVariantMap& data, const QVariantMap& context,
                               QLatin1StringView idKey, QLatin1StringView configKey) {
    KSVTesselRequest request{.tesselId = textValue(data.value(idKey)),
                             .clientConfig = textValue(data.value(configKey)),
                             .bizParam = bizConfigOfPage(data.value("bizParam"_L1), context)};
    if (request.tesselId.value_or(QString()).isEmpty()) {
        const QVariantMap config = parseClientConfig(request.clientConfig.value_or(QString()));
        request.tesselId = textValue(config.value(kFlowIdKey));
    }
    return request;
}

} // namespace

KSVTesselFacade& KSVTesselFacade::sharedInstance() {
    return immortal<KSVTesselFacade>();
}

void KSVTesselFacade::startEkycWithRequest(const KSVTesselRequest& request,
                                           const Completion& completion) {
    startWithRequest(request, kEkycProduct, completion);
}

void KSVTesselFacade::startLinkupWithRequest(const KSVTesselRequest& request,
                                             const Completion& completion) {
    startWithRequest(request, kLinkupProduct, completion);
}

void KSVTesselFacade::startWithRequest(const KSVTesselRequest& request, const QString& productType,
                                       const Completion& completion) {
    const auto answer = [completion](const KSVTesselResponse& response) {
        if (completion) {
            runContained([&] { completion(response); });
        }
    };
    if (const auto refusal = refusalOf(request)) {
        return answer({.subCode = *refusal, .result = u"tessel request nil"_s});
    }
    const auto run = std::make_shared<TesselRun>(request, productType);
    if (immortal<CurrentRun>().claim(run)) {
        orchestration::checkShippedResources();
        run->start([answer](const KSVTesselResponse& response) {
            // First, so that the answer can start the next run.
            immortal<CurrentRun>().set(nullptr);
            answer(response);
        });
    }
}

bool KSVTesselFacade::isBusy() const {
    return immortal<CurrentRun>().get() != nullptr;
}

void KSVTesselFacade::exit() {
    if (const auto run = immortal<CurrentRun>().get()) {
        run->exit();
    }
}

bool KSVTesselFacade::setup(const QVariantMap& options) {
    orchestration::applyOptions(options, *KSVTesselFoundation::sharedInstance().context());
    return true;
}

QString KSVTesselFacade::getMetaInfo() {
    return NVXUtils::convertToJSONString(KestovaIdentityManager::getMetaInfo());
}

void KSVTesselFacade::handler(const QVariantMap& data, const QVariantMap& context,
                              const JsApiCallback& callback) {
    const auto reply = [callback](const KSVTesselResponse& response) {
        callback(response.toDict());
    };
    const QString action = actionOf(data);
    if (action == "finishWebTask"_L1) {
        if (const auto run = immortal<CurrentRun>().get()) {
            run->finishWebTask(data, callback);
        }
    } else if (action == "getMetaInfo"_L1) {
        callback(QVariantMap{{kKSVMetaInfoKey, getMetaInfo()}});
    } else if (action == "startEkyc"_L1) {
        startEkycWithRequest(requestOfPage(data, context, "ekycId"_L1, "ekycConfig"_L1), reply);
    } else if (action == "startLinkup"_L1) {
        startLinkupWithRequest(requestOfPage(data, context, "linkupId"_L1, "clientConfig"_L1),
                               reply);
    }
}

} // namespace kestova
