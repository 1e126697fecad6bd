#include "orchestration/run.h"

#include "authengine/auth_facade.h"
#include "core/log/debug_log.h"
#include "core/util/system.h"
#include "core/util/utils.h"
#include "kestova/navigation_controller.h"
#include "kestova/web_container.h"
#include "orchestration/flow/foundation.h"
#include "orchestration/run_settings.h"
#include "orchestration/sub_codes.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/ui/screen/controller_value.h"
#include "web/web_service.h"
#include "web/web_view_controller.h"

#include <algorithm>

namespace kestova {
namespace {

TaskConfigs tasksOf(const QVariantMap& clientConfig) {
    TaskConfigs tasks;
    for (const QVariant& element : clientConfig.value("tasks"_L1).toList()) {
        if (const auto dictionary = dictionaryValue(element)) {
            tasks.push_back(KSVTaskConfig::initWithDict(*dictionary));
        }
    }
    return tasks;
}

QVariantMap moduleField() {
    return {{u"module"_s, u"tessel"_s}};
}

void writeEvent(const QString& seed, const QVariant& param3, const QVariantMap& fields) {
    KSVTesselFoundation::sharedInstance().logMonitor().addMonitorLoagWithActionId(
        kMonitorActionEvent, param3, fields, seed);
}

void popBackTo(const std::shared_ptr<ViewController>& parent) {
    const auto navigation = parent->navigationController();
    if (!navigation) {
        return;
    }
    // Its "back" would come too late for this run, and finish a task of the next.
    if (const auto page =
            std::dynamic_pointer_cast<KSVWebViewController>(navigation->topViewController());
        page && page != parent && std::ranges::count(navigation->viewControllers(), parent) > 0) {
        page->leaveSilently();
    }
    navigation->popTo(parent, false);
}

} // namespace

QVariantMap parseClientConfig(const QString& text) {
    return parseJsonObject(text.toUtf8()).value_or(QVariantMap());
}

TesselRun::TesselRun(const KSVTesselRequest& request, QString productType)
    : flowId_(request.tesselId.value()),
      productType_(std::move(productType)),
      bizParam_(request.bizParam),
      clientConfig_(parseClientConfig(request.clientConfig.value())),
      factorContext_(dictionaryValue(clientConfig_.value(kFactorContextKey))),
      tasks_(tasksOf(clientConfig_)),
      context_(std::make_shared<KSVTesselContext>(
          viewControllerIn(bizParam_.value(kKSVCurrentViewControllerKey)),
          factorContext_.value_or(QVariantMap()), bizParam_, tasks_,
          clientConfig_.value("globalOutputParams"_L1).toMap())),
      tesselCore_(std::make_shared<KSVTesselCore>(context_)),
      parentViewController_(context_->currentViewController()) {}

void TesselRun::start(const KSVTesselFacade::Completion& completion) {
    orchestration::applyFactorContext(factorContext_.value_or(QVariantMap()));
    orchestration::applyOptions(bizParam_, *context_);
    if (!factorContext_) {
        return completion({.subCode = sub_code::kUnknownAuthType});
    }
    KSVTesselFoundation::sharedInstance().setContext(context_);
    fillContext();
    orchestration::applyAddresses(*context_, bizParam_);
    onStart();
    backObservation_ = observeNotification(
        kKSVBackNotification, weakly(this, [this](const QVariantMap&) { forceendwebtask(); }));
    tesselCore_->scheduleWithTasks(tasks_, integerValue(clientConfig_.value("clientStartIndex"_L1)),
                                   weakly(this, [this, completion] { completion(finish()); }));
}

void TesselRun::fillContext() {
    context_->addWithKey(kKSVMetaInfoKey, KSVTesselFacade::getMetaInfo(), kKSVPipeTypeContextKey);
    context_->addWithKey(kKSVTesselIdKey, flowId_, kKSVPipeTypeContextKey);
    context_->addWithKey(kKSVVStackKey, QVariantList(), kKSVPipeTypeContextKey);
    context_->addWithKey(kKSVProductTypeKey, productType_, kKSVProductTypeKey);
    if (const auto trail = listValue(clientConfig_.value(kKSVVStackKey))) {
        context_->replaceVStack(*trail);
    }
}

void TesselRun::exit() {
    // In one piece on the main thread, where the run's end has to come before it can answer.
    runOnMain([this] {
        if (isEnding_.exchange(true)) {
            return;
        }
        onFinish({{u"endStatus"_s, u"login_expire"_s}});
        context_->clear();
        tesselCore_->exit();
        returnToHost();
        NVXLogMonitor::sharedInstance().cleanup();
    });
}

void TesselRun::finishWebTask(const QVariantMap& data, const JsApiCallback& reply) {
    tesselCore_->handleEndWebTaskWithData(data, reply);
}

void TesselRun::forceendwebtask() {
    KSVTesselFoundation::sharedInstance().logWithSeedId(u"force_end_web_task"_s, moduleField());
    finishWebTask({}, [](const QVariant&) {});
}

KSVTesselResponse TesselRun::finish() {
    isEnding_ = true;
    onFinish({});
    const KSVTesselResponse response = context_->getResponse();
    NVXLogMonitor::sharedInstance().cleanup();
    KSVWebContainer::cleanup();
    backObservation_.reset();
    context_->clear();
    runOnMain([this] { returnToHost(); });
    return response;
}

/// Main thread. Pops only once, because the host may push a page of its own right after an exit.
void TesselRun::returnToHost() {
    KSVTesselFoundation::sharedInstance().dismissWaitingViews();
    if (const auto parent = parentViewController_.exchange({}).lock()) {
        popBackTo(parent);
    }
    // What they still have to say would finish a task of the next run.
    KSVWebService::sharedInstance()->silencePoppedPages();
}

QVariantMap TesselRun::flowIdField() const {
    return {{isEkyc() ? u"ekycId"_s : u"linkupId"_s,
             context_->queryWithKey(kKSVTesselIdKey).toString()}};
}

void TesselRun::onStart() const {
    // The first two are fixed values of the record, whatever the device.
    QVariantMap fields{{u"deviceOS"_s, u"iOS"_s},
                       {u"deviceBrand"_s, u"Apple"_s},
                       {u"deviceOSVersion"_s, NVXUtils::osVersion()},
                       {u"deviceModel"_s, NVXSystem::modelString()},
                       {u"sdkVersion"_s, BioAuthFacade::getBioMetaInfo().value_or(QString())}};
    fields.insert(flowIdField());
    writeEvent(isEkyc() ? u"ekycStart"_s : u"linkupStart"_s, flowIdField(), fields);
    writeEvent(u"ktech_enter"_s, {}, moduleField());
}

void TesselRun::onFinish(QVariantMap fields) const {
    const KSVTesselResponse response = context_->getResponse();
    fields.insert(flowIdField());
    fields.insert({{u"prodRetCode"_s, QString::number(static_cast<quint64>(response.code))},
                   {u"prodSubRetCode"_s, response.subCode},
                   {u"prodSubRetMessage"_s, response.result}});
    writeEvent(isEkyc() ? u"ekycEnd"_s : u"linkupEnd"_s, {}, fields);
}

} // namespace kestova
