#include "face/tasks/detect_task.h"

#include "core/capture/image_utils.h"
#include "core/theme/mosaic_config.h"
#include "engine_service/service_utility.h"
#include "face/monitor_records.h"
#include "face/pipe_keys.h"
#include "face/tasks/scenes.h"
#include "face/utils.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/runtime/values.h"

namespace kestova {
namespace {

constexpr int kEncoderLength = 6;

// The "eventCode" of the record that tells how the engine's start went.
constexpr QLatin1StringView kEngineStarted{"1"};
constexpr QLatin1StringView kEngineFailed{"-4"};

QVariantMap engineStartDetails(const QString& eventCode) {
    return {{u"eventCode"_s, eventCode}, {face_record::kModuleKey, face_record::kFaceModule}};
}

} // namespace

void NVXLynraDetectTask::invokeWithPipeInfo(const PipeInfo& pipeInfo) {
    NVXLynraBaseTask::invokeWithPipeInfo(pipeInfo);
    // An alert that has overtaken the restart decides how it goes on.
    if (const auto controller = currentViewController(); controller && controller->hasAlert()) {
        return;
    }
    pipeInfo->remove(face_pipe::kUploadContent);
    pipeInfo->remove(face_pipe::kAesKeyCipher);
    fps_.emplace();
    tipsManager_->setDelegate(asDelegate<NVXLynraFaceTipsManagerDelegate>());
    tipsManager_->setFaceTips(faceTips());

    const auto instance =
        LynraServiceInstance::initWithModelPath(pipeInfo->get<QString>(face_pipe::kModelFilePath));
    if (!instance) {
        popLoadAlgorithmFail();
        addMonitorBy(face_record::kInitAlgoResult, engineStartDetails(kEngineFailed));
        return;
    }
    addMonitorBy(face_record::kInitAlgoResult, engineStartDetails(kEngineStarted));
    instance->setDelegate(asDelegate<LynraServiceInstanceDelegate>());
    isTaskPause_ = false;
    hasCapturedFrames_ = false;
    prepareAlgorithm(*instance);
    // Only now, so that no frame reaches the engine ahead of its configuration.
    instance_.set(instance);

    addMonitorBy(face_record::kEnterDetectionStart);
    loadDetectViewWithPipeInfo(pipeInfo);
}

void NVXLynraDetectTask::prepareAlgorithm(LynraServiceInstance& instance) {
    const QVariantMap settings{{LynraFaceConfig::kUploadKey, ruxConfig().upload},
                               {LynraFaceConfig::kAlgorithmKey, ruxConfig().algorithm},
                               {LynraFaceConfig::kUiTypeKey, ruxConfig().ui}};
    LynraFaceConfig config(settings);
    config.uploadConfig.pubKey = pubkey();
    config.uploadConfig.ruxToken = ruxToken();
    faceBlobManager_.emplace(config.uploadConfig);

    addMonitorBy(
        face_record::kConfigAlgo,
        QVariantMap{{face_record::kModuleKey, face_record::kFaceModule}, {u"algo"_s, settings}});
    instance.setConfig(config);
}

void NVXLynraDetectTask::startCapture() {
    if (!prepareCameraFaceService()) {
        return;
    }
    prepareTimers();
    addMonitorBy(face_record::kImageCaptureStart);
    adjustScreenBrightness();
    startGlobalTimeout();
}

bool NVXLynraDetectTask::prepareCameraFaceService() {
    const auto camera = cameraService();
    if (!camera) {
        popLoadAlgorithmFail();
        return false;
    }
    if (camera->videoOutputSize().isEmpty()) {
        popCameraInitFailed();
        return false;
    }
    // A start never waits for the device. Made here, it cannot be overtaken by a stop.
    camera->setDelegate(asDelegate<KestovaCameraServiceDelegate>());
    camera->startCamera();
    return true;
}

void NVXLynraDetectTask::prepareTimers() {
    tipsManager_->startTipsTimer();
    startImgTimer();
}

void NVXLynraDetectTask::cameraControllerCaptureOutput(const CameraFrame& frame) {
    latestImage_.set(bioAuth_imageWithCMSampleBuffer(frame));
    if (const auto instance = instance_.get()) {
        instance->processImage(frame.image, 0, {{kFrameTypeKey, QString()}});
    }
}

void NVXLynraDetectTask::cameraControllerDidLoseCamera() {
    postToMain(whileRunning([this] {
        if (isTaskPause_ || hasCapturedFrames_) {
            return;
        }
        // As every pause, it also drops the engine's finish that may still come.
        isTaskPause_ = true;
        pauseTimerAndServices();
        popCameraInitFailed();
    }));
}

void NVXLynraDetectTask::frameDidUpdate(LynraServiceInstance&, const LynraFaceState& state) {
    reportFrameRate();
    showProgress(state.progress);
    tipsManager_->notifyFaceTipMessage(state.has_face ? state.message : LYFaceMessage::NoFace);
}

void NVXLynraDetectTask::reportFrameRate() {
    if (!fps_) {
        return;
    }
    if (!fps_->isComplete()) {
        fps_->trigger();
        return;
    }
    addMonitorBy(face_record::kFrameRate, QVariantMap{{u"fps"_s, fps_->fpsCount()},
                                                      {u"algLoadTime"_s, fps_->algoLoadTime()}});
    fps_.reset();
}

void NVXLynraDetectTask::showTips(const QString& text) {
    showTip(text);
    addMonitorBy(face_record::kActionPrompt, QVariantMap{{u"content"_s, text}});
}

void NVXLynraDetectTask::triggerEvent(LynraServiceInstance&, const QVariantMap& event) {
    const LYEventCode code{intValue(event.value(LynraServiceEvent))};
    const QVariant text = event.value(kEventTextKey);
    if (code == LYEventCode::AttributeLogKeys) {
        addMonitorBy(face_record::kFaceInfoKey, QVariantMap{{u"algoKeys"_s, text}});
    } else if (code == LYEventCode::AttributeLog) {
        addMonitorBy(face_record::kFaceStatusChange, QVariantMap{{u"algoDetails"_s, text}});
    }
}

void NVXLynraDetectTask::handleFinish(LynraServiceInstance&, bool success, const Frames& frames,
                                      const QVariantMap& extInfo) {
    finishCapture(success, frames, extInfo);
}

bool NVXLynraDetectTask::finishCapture(bool success, const Frames& frames,
                                       const QVariantMap& extInfo) {
    if (isTaskPause_) {
        return false;
    }
    if (!frames.empty()) {
        pipeInfo()->set(face_pipe::kBestImage, frames.front().image);
    }
    addMonitorBy(face_record::kImageCaptureEnd,
                 QVariantMap{{u"result"_s, success ? u"true"_s : u"false"_s}});

    if (!success) {
        // A suspected spoof gets no second try, whatever the count.
        localLivenessCheckFailUpload(frames, extInfo);
        popRetryLimit(face_scene::kRetryLimit);
        pauseTimerAndServices();
        return false;
    }
    markFramesCaptured();
    captureComplete();
    if (!storeUpload(frames, extInfo)) {
        pauseTimerAndServices();
        popSystemError(face_scene::kNoBlob);
        addAlertAppearMonitor(face_scene::kNoBlob);
        return false;
    }
    exitWithResult(NVXResultType::Success);
    return true;
}

bool NVXLynraDetectTask::storeUpload(const Frames& frames, const QVariantMap& extInfo) {
    const auto blob = generateBlob(frames, extInfo);
    const auto wrappedKey = faceBlobManager().getKey();
    if (bestOf(frames).image.isNull() || !blob || !wrappedKey) {
        return false;
    }
    pipeInfo()->merge(
        {{face_pipe::kUploadContent, *blob}, {face_pipe::kAesKeyCipher, *wrappedKey}});
    return true;
}

void NVXLynraDetectTask::localLivenessCheckFailUpload(const Frames& frames,
                                                      const QVariantMap& withExtInfo) {
    const auto blob =
        faceBlobManager().generateBlob(bestOf(frames), withExtInfo, kAsyncUpload, blobExtInfo());
    sendCommand({NVXCommandType::Upload, sideUploadParameters(blob)});
}

QVariantMap NVXLynraDetectTask::sideUploadParameters(const std::optional<QByteArray>& blob) const {
    return uploadParameters(faceBlobManager().getKey().value_or(QByteArray()),
                            blob.value_or(QByteArray()), false);
}

QVariantMap NVXLynraDetectTask::blobExtInfo() const {
    return {{u"retry"_s, currentRetryCnt()}};
}

LynraFaceFrame NVXLynraDetectTask::bestOf(const Frames& frames) {
    return frames.empty() ? LynraFaceFrame() : frames.front();
}

void NVXLynraDetectTask::exitWithResult(NVXResultType result, const Text& failReason,
                                        const Text& retCodeSub, const Text& retMessageSub) {
    if (isFinished()) {
        return;
    }
    brightnessTimer_.stop();
    KSVMosaicConfig::clearAllData();
    handleAccumulatedFrames();
    if (result == NVXResultType::Success) {
        // The upload task sends the monitor pictures, after the capture itself.
        isUploading_ = true;
        pauseTimerAndServices();
    } else {
        uploadMonitor();
    }
    NVXLynraBaseTask::exitWithResult(result, failReason, retCodeSub, retMessageSub);
}

void NVXLynraDetectTask::processEvent(const NVXEvent& event, const CompletionCallback& completion) {
    if (isUploading_) {
        return;
    }
    switch (event.eventType) {
    case NVXEventType::Quit:
        isTaskPause_ = true;
        pauseTimerAndServices();
        resetScreenBrightness();
        NVXLynraBaseTask::processEvent(event, completion);
        break;
    case NVXEventType::ResignActive:
        resetScreenBrightness();
        [[fallthrough]];
    case NVXEventType::GlobalTimeout:
        interrupt(event.eventType);
        break;
    default:
        break;
    }
}

void NVXLynraDetectTask::pauseTimerAndServices() {
    stopGlobalTimeout();
    stopCameraAndTimers();
}

void NVXLynraDetectTask::resumeTimerAndService() {
    startCamera();
    prepareTimers();
    countRetry();
}

void NVXLynraDetectTask::stopCameraAndTimers() {
    stopCamera();
    imgMonitorTimer_.stop();
    tipsManager_->reset();
    nineShootCache_.clear();
}

void NVXLynraDetectTask::reset() {
    NVXLynraBaseTask::reset();
    stopCameraAndTimers();
    showProgress(0);
    if (const auto instance = instance_.exchange(nullptr)) {
        // A frame may still be in this engine, and the next attempt must not hear of it.
        instance->setDelegate({});
        instance->reset();
    }
    latestImage_.set({});
    hasCapturedFrames_ = false;
    isUploading_ = false;
    fps_.reset();
}

int NVXLynraDetectTask::currentEncoder() const {
    return NVXLynraUtils::getCodefrom(ruxToken().value_or(QString()), kEncoderLength);
}

} // namespace kestova
