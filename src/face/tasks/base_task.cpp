#include "face/tasks/base_task.h"

#include "authengine/gateway/upload_envelope.h"
#include "authengine/keys.h"
#include "face/monitor_records.h"
#include "face/pipe_keys.h"
#include "face/tasks/scenes.h"
#include "face/views/circular_view.h"
#include "face/views/upload_toast_view.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/queues.h"
#include "platform/runtime/values.h"

namespace kestova {
namespace {

/// The detect task's place in every face task list.
constexpr int kDetectTaskIndex = 3;
constexpr quint32 kFaceBioType = 300;

struct SubCode {
    QString code;
    QString message;
};

SubCode subCodeOf(const QString& scene) {
    if (scene == face_scene::kCameraPermission) {
        return {u"K1002"_s, u"camera permission(K1002)"_s};
    }
    if (scene == face_scene::kRetryLimit) {
        return {u"K1006"_s, u"retry limit(K1006)"_s};
    }
    if (scene == face_scene::kTimeout) {
        return {u"K1005"_s, u"time out(K1005)"_s};
    }
    if (scene == face_scene::kSystemInterrupt) {
        return {u"K1009"_s, u"interrupt(K1009)"_s};
    }
    return {u"K1008"_s, u"user quit(K1008)"_s};
}

void runIfGiven(const Work& work) {
    if (work) {
        work();
    }
}

} // namespace

void NVXLynraBaseTask::invokeWithPipeInfo(const PipeInfo& pipeInfo) {
    pipeInfo_.set(pipeInfo);
    currentViewController_ = pipeInfoObjectForKey<std::weak_ptr<NavigationController>>(
        face_pipe::kCurrentViewController);
    currentView_ = pipeInfoObjectForKey<QPointer<QWidget>>(face_pipe::kCurrentView);
    ruxConfig_ = pipeObject<const NVXLynraRemoteConfig>(face_pipe::kRemoteConfig);
    if (!ruxConfig_) {
        ruxConfig_ = std::make_shared<const NVXLynraRemoteConfig>();
    }
    ruxToken_ = pipeInfo->get<QString>(face_pipe::kRuxToken);
    pubkey_ = pipeInfo->get<QString>(face_pipe::kPubkey);
    currentRetryCnt_ = integerValue(pipeInfo->value(kCurrentRetryCntKey));
    isLoginMode_ = boolValue(pipeInfo->value(face_pipe::kIsLoginMode));
    monitor_ = pipeObject<KestovaLogMonitor>(face_pipe::kMonitor);
}

void NVXLynraBaseTask::processEvent(const NVXEvent& event, const CompletionCallback& completion) {
    if (event.eventType == NVXEventType::Quit) {
        stopCamera();
        dismissViewControllerAnimated(true, answering(completion));
    }
}

std::shared_ptr<NavigationController> NVXLynraBaseTask::currentViewController() const {
    return currentViewController_.lock();
}

HXECircularView* NVXLynraBaseTask::circularView() const {
    return dynamic_cast<HXECircularView*>(
        pipeInfoObjectForKey<QPointer<QWidget>>(face_pipe::kCircularView).data());
}

void NVXLynraBaseTask::setCurrentViewController(std::weak_ptr<NavigationController> controller) {
    currentViewController_ = std::move(controller);
}

void NVXLynraBaseTask::setCurrentView(QWidget* view) {
    currentView_ = view;
    pipeInfo()->set(face_pipe::kCurrentView, currentView_);
}

void NVXLynraBaseTask::exitWithResult(NVXResultType result, const Text& failReason,
                                      const Text& retCodeSub, const Text& retMessageSub) {
    finish({.resultCode = result,
            .failReason = failReason,
            .retCodeSub = retCodeSub,
            .retMessageSub = retMessageSub});
}

void NVXLynraBaseTask::exitWithoutHost() {
    exitWithResult(NVXResultType::SystemError, u"no view controller to present on"_s,
                   kSystemErrorSubCode, kSystemErrorSubMessage);
}

void NVXLynraBaseTask::handleExitActionWithScene(const QString& scene, const QString& buttonTitle,
                                                 qint64 exitReason, const Work& extAction) {
    addAlertChooseMonitor(scene, buttonTitle);
    runIfGiven(extAction);
    const SubCode sub = subCodeOf(scene);
    exitWithResult(static_cast<NVXResultType>(exitReason), kUserExitReason.toString(), sub.code,
                   sub.message);
}

void NVXLynraBaseTask::handleRetryActionWithScene(const QString& scene, const QString& buttonTitle,
                                                  Work extAction) {
    if (auto* overlay = dynamic_cast<NVXKestovaUploadToastView*>(currentView())) {
        overlay->removeFromSuperview();
    }
    addAlertChooseMonitor(scene, buttonTitle);
    countRetry();
    pipeInfo()->set(face_pipe::kMineCount, 0);
    postToGlobal(weakly(this, [this, extAction = std::move(extAction)] {
        sendCommand({NVXCommandType::Restart, {{kCommandRestartTaskIndexKey, kDetectTaskIndex}}});
        runIfGiven(extAction);
    }));
}

void NVXLynraBaseTask::handleContinueActionWithScene(const QString& scene,
                                                     const QString& buttonTitle,
                                                     const Work& extaction) {
    addAlertChooseMonitor(scene, buttonTitle);
    countRetry();
    runIfGiven(extaction);
}

void NVXLynraBaseTask::countRetry() {
    ++currentRetryCnt_;
    const PipeInfo pipe = pipeInfo();
    pipe->set(kCurrentRetryCntKey, integerValue(pipe->value(kCurrentRetryCntKey)) + 1);
}

AlertButton NVXLynraBaseTask::exitButton(const QString& scene, const QString& title,
                                         qint64 exitReason) {
    return {title,
            weakly(this, [=, this] { handleExitActionWithScene(scene, title, exitReason); })};
}

void NVXLynraBaseTask::displayAlertViewWithTitle(const QString& title, const QString& message,
                                                 AlertButton first, AlertButton second,
                                                 AlertChoice overtaken) {
    Alert alert{title, message, {std::move(first)}};
    if (!second.title.isEmpty() && second.action) {
        alert.buttons.push_back(std::move(second));
    }
    if (const auto controller = currentViewController()) {
        alerts_.add(controller, std::move(alert), std::move(overtaken));
    }
}

AlertChoice NVXLynraBaseTask::recordingChoice(const QString& scene, QStringList choices) {
    return weakly(this, [this, scene, choices = std::move(choices)](std::size_t button) {
        addAlertChooseMonitor(scene, choices.value(static_cast<qsizetype>(button)));
    });
}

void NVXLynraBaseTask::popRetryQuestion(const NVXLynraAlertConfig& config, const QString& scene) {
    const QString& retryTitle = config.rightButtonText;
    const Work retry = weakly(this, [=, this] { handleRetryActionWithScene(scene, retryTitle); });
    displayAlertViewWithTitle(
        config.title, config.message, exitButton(scene, config.leftButtonText, config.returnCode),
        {retryTitle, retry}, recordingChoice(scene, {config.leftButtonText, retryTitle}));
}

void NVXLynraBaseTask::popRetryLimit(const QString& scene) {
    const NVXLynraAlertConfig& config = faceTips().limitAlert;
    displayAlertViewWithTitle(config.title, config.message,
                              exitButton(scene, config.rightButtonText, config.returnCode), {},
                              recordingChoice(scene, {config.rightButtonText}));
}

void NVXLynraBaseTask::displayAlertOnHost(Alert alert) {
    if (!presentAlertOnHost(std::move(alert))) {
        exitWithoutHost();
    }
}

void NVXLynraBaseTask::dismissViewControllerAnimated(bool animated, Work completion) {
    alerts_.withdrawAll();
    const auto controller = currentViewController();
    if (!controller) {
        runIfGiven(completion);
        return;
    }
    controller->dismiss(animated,
                        [this, self = shared_from_this(), completion = std::move(completion)] {
                            pipeInfo()->remove(face_pipe::kCurrentViewController);
                            currentViewController_.reset();
                            runIfGiven(completion);
                        });
}

void NVXLynraBaseTask::operateGlobalTimer(GlobalTimerOperation operation) const {
    sendCommand(
        {NVXCommandType::GlobalTimer, {{kGlobalTimerCommandKey, static_cast<qint64>(operation)}}});
}

QVariantMap NVXLynraBaseTask::uploadParameters(const QByteArray& wrappedKey,
                                               const QByteArray& content, bool needCallBack) const {
    const auto envelope = NVXRuxRequestBuilder::buildRequestwithCypherData(wrappedKey, content);
    return {{kQidDataKey, envelope.pbSerialize().value_or(QByteArray())},
            {kBioTypeKey, kFaceBioType},
            {kCurrentRetryCntKey, currentRetryCnt_},
            {kNeedCallBackKey, needCallBack}};
}

void NVXLynraBaseTask::uploadMonitor() const {
    const auto request = pipeInfo()->get<QVariantMap>(kMonitorReqDictKey);
    if (request && ruxConfig().coll.uploadMonitorPic == 1) {
        sendCommand({NVXCommandType::Upload, *request});
    }
}

void NVXLynraBaseTask::addMonitorBy(const QString& name,
                                    const std::optional<QVariantMap>& byParam) const {
    if (monitor_) {
        writeFaceRecord(*monitor_, name, currentRetryCnt_, byParam);
    }
}

void NVXLynraBaseTask::addAlertAppearMonitor(const QString& reason) const {
    addMonitorBy(face_record::kAlertAppear, QVariantMap{{u"reason"_s, reason}});
}

void NVXLynraBaseTask::addAlertChooseMonitor(const QString& reason, const QString& choice) const {
    addMonitorBy(face_record::kAlertChoose,
                 QVariantMap{{u"reason"_s, reason}, {u"choose"_s, choice}});
}

} // namespace kestova
