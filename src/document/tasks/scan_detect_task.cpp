/*
 * Scans one page: starts the camera and an engine, configures the engine for each sub-task in
 * turn, then has it produce the blob and hands over to the next task. Frames enter on the camera's
 * queue and go straight to the engine, whose reports are brought to the main thread, where the
 * sub-task index moves on. The engine and monitor pointers and the two flags are read on both
 * threads, hence the guards and atomics. Quitting and camera loss set the pause flag, which stops
 * frames, reports and the start of further sub-tasks until the task is invoked again.
 */
#include "document/tasks/scan_detect_task.h"

#include "core/theme/mosaic_config.h"
#include "core/util/utils.h"
#include "document/camera_picture.h"
#include "document/config/engine_parameters.h"
#include "document/config/upload_settings.h"
#include "document/pipe_keys.h"
#include "document/views/alerts.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/storage/files.h"

namespace kestova {
namespace {

constexpr qint64 kLandscapeRightOrientation = qToUnderlying(VideoOrientation::LandscapeRight);

// The "eventCode" of the record that tells whether the engine started.
constexpr QLatin1StringView kEngineStarted{"1"};
constexpr QLatin1StringView kEngineRefused{"-4"};

} // namespace

void OstraKDocScanDetectTask::invokeWithPipeInfo(const PipeInfo& pipeInfo) {
    OstraKDocBaseTask::invokeWithPipeInfo(pipeInfo);
    // Both flags must be down before the camera starts, since frames are dropped while either is
    // set.
    isComplete_ = false;
    isPause_ = false;
    // The end of the scan judges success by whether the pipe holds a blob, so one from an earlier
    // run must not be left there.
    storeBlob(std::nullopt, std::nullopt);
    showState(CaptureState::Capturing);

    if (const auto camera = cameraService()) {
        camera->setDelegate(asDelegate<KestovaCameraServiceDelegate>());
        camera->startCamera();
    }
    recordForPage(u"startScan"_s);
    if (OstraKSVDocView* view = captureView()) {
        view->setQuitBlock(whileRunning([this] { handleQuit(); }));
    }
    startEngine();
}

void OstraKDocScanDetectTask::startEngine() {
    const QString path = pipe().get<QString>(kKSVDocModelFilePath).value_or(QString());
    // Recorded before the engine is asked to start, so the entry exists even if the start fails.
    // An unreadable model file is recorded with the MD5 of empty data.
    record(u"initAlgo"_s, {{u"modelFilepath"_s, path},
                           {u"md5"_s, NVXUtils::MD5WithData(readFile(path).value_or(QByteArray()))},
                           {u"module"_s, kDocModuleName}});
    LynraDocService::initWithScanDoc(
        path, whileRunning([this](const auto& service) { handleEngineStart(service); }));
}

void OstraKDocScanDetectTask::handleEngineStart(const std::shared_ptr<LynraDocService>& service) {
    recordForPage(u"initAlgoResult"_s, {{u"eventCode"_s, service ? kEngineStarted : kEngineRefused},
                                        {u"module"_s, kDocModuleName}});
    if (!service) {
        popSystemError();
        return;
    }
    // A restart finds the manager of the first run here and keeps using it.
    auto monitorManager = monitorManager_.get();
    if (!monitorManager) {
        monitorManager = std::make_shared<OstraKDocMonitorManager>(protocolModel());
        monitorManager_.set(monitorManager);
    }
    // The upload task takes the monitor service from this key and uploads its data when an event
    // arrives.
    pipe().set(kDocMonitorServiceKey, monitorManager->monitorDocService());
    service->setDelegate(asDelegate<LynraDocDelegate>());
    // Storing the engine is what lets the camera's queue feed it, so its delegate is set first.
    lynraService_.set(service);

    if (auto* view = captureView<KSVScanCameraProtocol>()) {
        view->beginCapture();
    }
    // A page without sub-tasks goes straight to completion; starting index 0 of an empty list
    // would throw.
    if (scanTask().empty()) {
        after(kSubTaskGap, [this] { hanldleScanTaskComplete(); });
    } else {
        startScanTask(0);
    }
}

void OstraKDocScanDetectTask::processEvent(const NVXEvent& event,
                                           const CompletionCallback& completion) {
    if (event.eventType == NVXEventType::ResignActive) {
        pauseTask();
    } else if (event.eventType == NVXEventType::BecomeActive) {
        resumeTask();
    } else {
        OstraKDocBaseTask::processEvent(event, completion);
    }
}

void OstraKDocScanDetectTask::reset() {
    OstraKDocBaseTask::reset();
    useTorch(false);
    stopCamera();
    // Taking the pointer out first cuts the camera's queue and waiting reports off from this
    // engine before it is shut down. A second reset finds null and skips this part.
    if (const auto service = lynraService_.exchange(nullptr)) {
        service->reset();
        service->setDelegate({});
        service->releaseLynra();
    }
    if (auto* view = captureView<KSVScanCameraProtocol>()) {
        view->endCapture();
    }
}

void OstraKDocScanDetectTask::pauseTask() const {
    // Uses showFlash() and not useTorch(), so that usesTorch_ still holds the sub-task's setting
    // when the scan resumes.
    showFlash(false);
    stopCamera();
}

void OstraKDocScanDetectTask::resumeTask() const {
    // Coming back to the foreground must not restart the camera behind the quit alert, the camera
    // loss alert or a finished scan.
    if (!isPause_ && !isComplete_) {
        startCamera();
        showFlash(usesTorch_);
    }
}

void OstraKDocScanDetectTask::useTorch(bool on) {
    usesTorch_ = on;
    showFlash(on);
}

const std::vector<KSVScanAlgorithm>& OstraKDocScanDetectTask::scanTask() const {
    return logicDataModel().currentModule.scanAlgorithm;
}

bool OstraKDocScanDetectTask::isLastScanTask() const {
    // With three sub-tasks, index 2 is the last, as 2 + 1 >= 3. An empty list also counts as being
    // at its end.
    return currentTaskIndex_ + 1 >= std::ssize(scanTask());
}

void OstraKDocScanDetectTask::startScanTask(qint64 index) {
    if (!isPause_) {
        currentTaskIndex_ = index;
        // The lookup throws on an index out of range, so callers pass 0 for a list that is not
        // empty, a successor checked by isLastScanTask(), or the index of an earlier capture.
        processScanTaskWithAlgorithmConfig(scanTask().at(index));
    }
}

void OstraKDocScanDetectTask::continueScan() {
    if (isLastScanTask()) {
        hanldleScanTaskComplete();
    } else {
        startScanTask(currentTaskIndex_ + 1);
    }
}

void OstraKDocScanDetectTask::processScanTaskWithAlgorithmConfig(
    const KSVScanAlgorithm& algorithm) {
    // Needs a running engine: the pointer is used unchecked, so this must not be called before the
    // engine has started or after reset(). Resetting the engine drops the state of the previous
    // sub-task before the new configuration goes in.
    const auto service = lynraService_.get();
    service->reset();
    if (auto* view = captureView<KSVScanCameraProtocol>()) {
        view->changeUIBaseAlgConfig(algorithm);
    }
    useTorch(algorithm.useFlash);

    // A missing document type is passed as empty text and a missing page number as 0.
    const LynraDocAlgConfig config{.docType = coll().docType.value_or(QString()),
                                   .pageNo = coll().pageNo.value_or(0),
                                   .captureMode = logicDataModel().captureMode,
                                   .rotation = truncateToInteger(algorithm.rotationAngle),
                                   .algParam = dealAlgorithmConfig(algorithm)};
    record(u"configAlgo"_s, {{u"module"_s, kDocModuleName}, {u"alg"_s, config.algParam}});
    service->setUploadConfig(uploadConfig(), config);

    // Works on a copy: the face region is left out of the record only, and the engine has already
    // been given the full parameters.
    QVariantMap params = config.algParam;
    params.remove(LynraDocAlgConfig::kFaceRoiKey);
    params.insert(u"index"_s, currentTaskIndex_);
    recordForPage(u"startScanTask"_s, params);
}

QVariantMap OstraKDocScanDetectTask::dealAlgorithmConfig(const KSVScanAlgorithm& algorithm) {
    const auto* view = captureView<KSVScanCameraProtocol>();
    return edgeScanParameters(algorithm, frameCorners(), view ? view->photoRect() : QRectF());
}

QVariantList OstraKDocScanDetectTask::frameCorners() const {
    QVariantList numbers;
    if (auto* view = captureView<KSVScanCameraProtocol>()) {
        for (const QPointF corner : view->frameCornerArray()) {
            // Flattens the corners into x, y pairs: (10, 20) and (30, 20) become 10, 20, 30, 20.
            // Without a scan view the list stays empty.
            numbers << corner.x() << corner.y();
        }
    }
    return numbers;
}

LynraUploadConfig OstraKDocScanDetectTask::uploadConfig() const {
    const OstraKSVDocView* view = captureView();
    return docUploadConfig(protocolModel(), view ? toFramePixels(view->viewFinderRect()) : QRectF(),
                           cameraPicture());
}

void OstraKDocScanDetectTask::cameraControllerCaptureOutput(const CameraFrame& frame) {
    if (isComplete_ || isPause_) {
        return;
    }
    // The local shared pointer keeps the engine object alive through this call, even if reset() on
    // the main thread takes it out of the member meanwhile.
    if (const auto service = lynraService_.get()) {
        service->processImage(frame.image, kLandscapeRightOrientation);
    }
    if (const auto monitorManager = monitorManager_.get()) {
        monitorManager->monitorImage(frame.image, frame.picture);
    }
}

void OstraKDocScanDetectTask::onUpdate(const LynraDocAttr&, const LynraDocState& state) {
    // Capturing by reference works only because the camera's queue waits here until the main
    // thread has run the report.
    reportOnMain([&] { stateUpdate(state); });
}

void OstraKDocScanDetectTask::onFinish(qint64, const LynraDocFrame& frame) {
    // The index is read inside the report, on the main thread, where it is also changed.
    reportOnMain([&] { dealTaskEndEvent(frame.image, scanTask().at(currentTaskIndex_)); });
}

// The next run's engine starts behind the frame that is reporting, so while there is an engine it
// is that frame's own.
void OstraKDocScanDetectTask::reportOnMain(const Work& report) const {
    // The check belongs on the main thread: a quit or reset may have run there while the report
    // was waiting, and neither can come between the check and the report.
    runOnMain([&] {
        if (lynraService_.get() && !isPause_) {
            report();
        }
    });
}

// Passes the engine's two kinds of log on to the records; other events are ignored.
void OstraKDocScanDetectTask::onTriggerEvent(const QVariantMap& event) {
    const LYEventCode code{intValue(event.value(LynraServiceEvent))};
    const QVariant text = event.value(kEventTextKey);
    if (code == LYEventCode::AttributeLogKeys) {
        recordForPage(u"docInfoKey"_s, {{u"algoKeys"_s, text}});
    } else if (code == LYEventCode::AttributeLog) {
        recordForPage(u"docStateChange"_s, {{u"algoDetails"_s, text}});
    }
}

// The image is not used here; the scan with a confirm page overrides this to keep and show it.
void OstraKDocScanDetectTask::dealTaskEndEvent(const QImage&, const KSVScanAlgorithm& algorithm) {
    recordScanTaskEnd(algorithm);
    after(kSubTaskGap, [this] { continueScan(); });
}

void OstraKDocScanDetectTask::recordScanTaskEnd(const KSVScanAlgorithm& algorithm) const {
    QVariantMap params{{u"index"_s, currentTaskIndex_}, {u"scanResult"_s, u"Success"_s}};
    insertIfPresent(params, kSubTypeKey, algorithm.subType);
    recordForPage(u"endScanTask"_s, params);
}

void OstraKDocScanDetectTask::hanldleScanTaskComplete() {
    // The exchange lets only the first call complete the page. While paused it is not reached, so
    // isComplete_ stays false and the page does not count as done.
    if (isPause_ || isComplete_.exchange(true)) {
        return;
    }
    showState(CaptureState::Processing);
    // Has to come before reset(), which releases the engine. The pipe is checked right afterwards,
    // so the callback must have stored the blob by then.
    lynraService_.get()->generateDocBlobWithCompletionBlock(
        [this](const auto& blob, const auto& key, bool) { storeBlob(blob, key); });
    reset();
    if (!pipe().contains(kDocBlobKey)) {
        popSystemError();
        return;
    }
    exitWithSuccess();
    recordForPage(u"endScan"_s);
}

void OstraKDocScanDetectTask::handleQuit() {
    // Set before anything else, so that a sub-task already scheduled after the gap finds the pause
    // and does not start behind the alert.
    isPause_ = true;
    recordClick(u"CAPTURE"_s, u"go_back"_s, MissingPage::Unknown);
    pauseTask();
    addAlertView(OstraKDocAlertController::createAlertWithType(
        DocAlertType::UserCancel, whileRunning([this] { quit(); }),
        whileRunning([this] { handleRestartAction(); })));
    showState(CaptureState::Failed);
}

void OstraKDocScanDetectTask::quit() {
    KSVMosaicConfig::clearAllData();
    // The manager is null if the user quits before an engine has ever started; then there is
    // nothing to upload.
    if (const auto monitorManager = monitorManager_.get()) {
        uploadMonitor(*monitorManager->monitorDocService());
    }
    dismissFlow([this] { handleExitActionWithScene(kDocScanQuit); });
}

void OstraKDocScanDetectTask::cameraControllerDidLoseCamera() {
    // Posted without waiting, unlike the engine's reports, so the camera's queue is not held up.
    postToMain(whileRunning([this] { handleCameraLoss(); }));
}

void OstraKDocScanDetectTask::handleCameraLoss() {
    // A finished scan needs no more frames, and a paused one already shows an alert, so the loss
    // is ignored in both cases.
    if (isPause_ || isComplete_) {
        return;
    }
    isPause_ = true;
    pauseTask();
    popCameraLost();
    showState(CaptureState::Failed);
}

// Reached when the engine does not start and when a completed scan yields no blob. Leaving is the
// only action given to the alert.
void OstraKDocScanDetectTask::popSystemError() {
    const auto leave = [this] {
        dismissFlow([this] { handleExitActionWithScene(kDocEngineFailure); });
    };
    addAlertView(OstraKDocAlertController::createAlertWithType(DocAlertType::SystemError,
                                                               whileRunning(leave)));
}

} // namespace kestova
