#include "document/tasks/base_task.h"

#include "authengine/gateway/upload_envelope.h"
#include "authengine/keys.h"
#include "document/loading_toast.h"
#include "document/pipe_keys.h"
#include "document/views/alerts.h"
#include "engine_service/document/doc_service.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/ui/screen/alert_queue.h"

namespace kestova {
namespace {

constexpr int kDocumentBioType = 110;

template <class Model>
std::shared_ptr<Model> orEmpty(std::shared_ptr<Model> model) {
    return model ? model : std::make_shared<Model>();
}

} // namespace

void OstraKDocBaseTask::invokeWithPipeInfo(const PipeInfo& pipeInfo) {
    if (pipeInfo) {
        pipeInfo_ = std::make_shared<SharedDictionary>(pipeInfo->snapshot());
    }
    currentRetryCnt_ = integerValue(pipe().value(kCurrentRetryCntKey));
    protocolModel_ = orEmpty(pipeObject<const OstraKDocProtocolModel>(kDocProtocolModelKey));
    logicDataModel_ = orEmpty(pipeObject<OstraKDocLocalLogicDataModel>(kDocLogicModelKey));
}

void OstraKDocBaseTask::processEvent(const NVXEvent& event, const CompletionCallback& completion) {
    if (event.eventType == NVXEventType::Quit) {
        closeFlow(true, answering(completion));
    }
}

std::shared_ptr<ViewController> OstraKDocBaseTask::currentViewController() const {
    return pipeObject<ViewController>(kDocCurrentControllerKey);
}

QWidget* OstraKDocBaseTask::documentWidget() const {
    return pipe().get<QPointer<QWidget>>(kDocViewKey).value_or(nullptr);
}

void OstraKDocBaseTask::showState(CaptureState state) const {
    if (OstraKSVDocView* view = captureView()) {
        view->stateDidUpdate(state);
    }
}

void OstraKDocBaseTask::showFlash(bool on) const {
    if (const auto camera = cameraService()) {
        camera->showFlash(on);
    }
}

QRect OstraKDocBaseTask::cameraPicture() const {
    const auto camera = cameraService();
    return camera ? camera->wideBandRect() : QRect();
}

void OstraKDocBaseTask::after(Timer::Duration delay, Work work) {
    postToMainAfter(delay, whileRunning(std::move(work)));
}

void OstraKDocBaseTask::reset() {
    CaptureTask::reset();
    alerts_.withdrawAll();
}

void OstraKDocBaseTask::addAlertView(Alert alert, AlertChoice overtaken) {
    const auto controller = currentViewController();
    if (!controller) {
        return;
    }
    for (AlertButton& button : alert.buttons) {
        if (button.action) {
            button.action = whileRunning(std::move(button.action));
        }
    }
    if (overtaken) {
        overtaken = whileRunning(std::move(overtaken));
    }
    alerts_.add(controller, std::move(alert), std::move(overtaken));
}

void OstraKDocBaseTask::addHostAlertView(Alert alert) {
    if (!presentAlertOnHost(alert)) {
        alert.buttons.front().action();
    }
}

void OstraKDocBaseTask::popCameraLost() {
    const auto leave = [this] {
        dismissFlow([this] { exitWithFailure(kDocCameraRefused, kDocCameraRefused.subMessage); });
    };
    addAlertView(OstraKDocAlertController::createAlertWithType(DocAlertType::SystemError, leave));
}

void OstraKDocBaseTask::exitWithResult(NVXTaskContext outcome) {
    document::dismissToast();
    finish(std::move(outcome));
}

void OstraKDocBaseTask::exitWithSuccess() {
    exitWithResult({.failReason = std::nullopt});
}

void OstraKDocBaseTask::exitWithFailure(const DocExitScene& scene,
                                        std::optional<QString> failReason) {
    exitWithResult({.resultCode = scene.result,
                    .failReason = std::move(failReason),
                    .retCodeSub = scene.subCode,
                    .retMessageSub = scene.subMessage});
}

void OstraKDocBaseTask::handleExitActionWithScene(const DocExitScene& scene) {
    exitWithFailure(scene, kUserExitReason.toString());
}

void OstraKDocBaseTask::closeFlow(bool animated, Work then) {
    alerts_.withdrawAll();
    const auto controller = currentViewController();
    if (!controller) {
        then();
        return;
    }
    document::dismissToast();
    showFlash(false);
    stopCamera();
    controller->dismiss(animated, [pipe = pipeInfo_, then = std::move(then)] {
        pipe->remove(kDocCurrentControllerKey);
        then();
    });
}

void OstraKDocBaseTask::dismissFlow(Work end) {
    // The screen's buttons can still be pressed while it slides away.
    dropCallbacks();
    closeFlow(true, whileRunning(std::move(end)));
}

void OstraKDocBaseTask::handleRestartAction() {
    pipe().set(kCurrentRetryCntKey, QString::number(currentRetryCnt_));
    sendCommand({NVXCommandType::Restart, {{kCommandRestartTaskIndexKey, restartIndex_}}});
}

void OstraKDocBaseTask::retryPage() {
    setRetryTimes(currentRetryCnt_++);
    handleRestartAction();
}

bool OstraKDocBaseTask::hasNextPage() const {
    return logicDataModel_->pageIndex + 1 < ioscfg().modules.size();
}

const KSVAlgoCfgModules& OstraKDocBaseTask::getNextModule() const {
    return ioscfg().modules.at(logicDataModel_->pageIndex + 1);
}

void OstraKDocBaseTask::processNextPage() {
    currentRetryCnt_ = kFirstAttempt;
    setRetryTimes(0);
    logicDataModel_->currentModule = getNextModule();
    ++logicDataModel_->pageIndex;
    handleRestartAction();
}

void OstraKDocBaseTask::storeBlob(const std::optional<QByteArray>& blob,
                                  const std::optional<QByteArray>& key) {
    pipe().set(kDocBlobKey, blob);
    pipe().set(kDocKeyCipherKey, key);
}

QVariantMap OstraKDocBaseTask::generateUploadData(const std::optional<QByteArray>& blob,
                                                  const std::optional<QByteArray>& signKey,
                                                  bool needCallback) {
    const NVXRuxUploadGwRequest request{.content = blob.value_or(QByteArray()),
                                        .contentSig = signKey.value_or(QByteArray())};
    return {{kQidDataKey, request.pbSerialize().value_or(QByteArray())},
            {kBioTypeKey, kDocumentBioType},
            {kNeedCallBackKey, needCallback}};
}

void OstraKDocBaseTask::uploadMonitor(LynraDocService& service) const {
    if (!ioscfg().uploadsMonitorPictures() || service.monitorCount() == 0) {
        return;
    }
    service.generateDocMonitorBlobWithCompletionBlock([&](const auto& blob, const auto& key, bool) {
        service.clearMonitor();
        sendCommand({NVXCommandType::Upload, generateUploadData(blob, key, false)});
    });
}

void OstraKDocBaseTask::setRetryTimes(qint64 times) const {
    if (const auto monitor = pipeObject<OstraKDocMonitor>(kDocMonitorKey)) {
        monitor->setRetryTimes(times);
    }
}

void OstraKDocBaseTask::record(const QString& name, const QVariantMap& params) const {
    if (const auto monitor = pipeObject<OstraKDocMonitor>(kDocMonitorKey)) {
        monitor->addLog(params, name);
    }
}

void OstraKDocBaseTask::recordForPage(const QString& name, QVariantMap params,
                                      MissingPage missing) const {
    params.insert(u"pageNumber"_s, coll().pageNo.value_or(qToUnderlying(missing)));
    record(name, params);
}

void OstraKDocBaseTask::recordClick(const QString& onPage, const QString& item,
                                    MissingPage missing) const {
    recordForPage(u"clickButton"_s, {{u"onPage"_s, onPage}, {u"clickItem"_s, item}}, missing);
}

void OstraKDocBaseTask::recordAlert(const QString& reason, MissingPage missing) const {
    recordForPage(u"alertAppear"_s, {{u"reason"_s, reason}}, missing);
}

void OstraKDocBaseTask::recordChoice(const QString& reason, AlertSide side,
                                     MissingPage missing) const {
    recordForPage(u"alertChoose"_s,
                  {{u"pageContent"_s, reason}, {u"clickAlert"_s, qToUnderlying(side)}}, missing);
}

} // namespace kestova
