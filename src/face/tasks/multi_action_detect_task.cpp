#include "face/tasks/multi_action_detect_task.h"

#include "engine_service/service_utility.h"
#include "face/monitor_records.h"
#include "face/tasks/multiaction/finish_action.h"
#include "face/utils.h"
#include "platform/devices/frames.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/system_info.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/runtime/values.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"

#include <QDir>

namespace kestova {
namespace {

constexpr QLatin1StringView kWorkingFolderName{"KSVFullMulti"};
constexpr QLatin1StringView kSensorKeySuffix{"_sensor"};
/// The metadata always names this size, whatever the movie has.
constexpr QSize kDeclaredVideoSize{480, 640};

/// Empty, also of what a process that was killed has left there.
QString createWorkingUrl() {
    const QString folder = joinPath(cachesFolder(), kWorkingFolderName);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

QString createVideoName() {
    return Clock::currentDateTime().toLocalTime().toString(u"yy.MM.dd.HH.mm.ss.zzz") +
           "_n5_k2_d3_p3"_L1;
}

} // namespace

void NVXLynraFullMultiActionDetectTask::invokeWithPipeInfo(const PipeInfo& pipeInfo) {
    NVXLynraQuinceDetectTask::invokeWithPipeInfo(pipeInfo);
    addLivenessCombinationInfo();
    videoInit();
}

void NVXLynraFullMultiActionDetectTask::reset() {
    endCurrentAction();
    discardMovie();
    blobContent_.reset();
    NVXLynraQuinceDetectTask::reset();
}

void NVXLynraFullMultiActionDetectTask::pauseTimerAndServices() {
    NVXLynraQuinceDetectTask::pauseTimerAndServices();
    endCurrentAction();
}

void NVXLynraFullMultiActionDetectTask::addLivenessCombinationInfo() {
    QStringList names;
    for (const FaceActionEntry& action : ruxConfig().livenessActions()) {
        names << action.name;
    }
    addMonitorBy(
        face_record::kLivenessDetectStart,
        QVariantMap{{u"challengeCount"_s, names.size()}, {u"challengeItems"_s, names.join(u'_')}});
}

// The engine comes first, so the frame recorded for a colour is the one that raised that colour,
// taken before it was painted. The offset is part of what the server receives.
void NVXLynraFullMultiActionDetectTask::cameraControllerCaptureOutput(const CameraFrame& frame) {
    NVXLynraQuinceDetectTask::cameraControllerCaptureOutput(frame);
    if (const auto action = currentAction_.get()) {
        action->cameraControllerCaptureOutput(frame);
    }
}

void NVXLynraFullMultiActionDetectTask::frameDidUpdate(LynraServiceInstance& service,
                                                       const LynraFaceState& state) {
    NVXLynraQuinceDetectTask::frameDidUpdate(service, state);
    if (const auto action = currentAction_.get()) {
        action->frameDidUpdate(state);
    }
}

void NVXLynraFullMultiActionDetectTask::triggerEvent(LynraServiceInstance& service,
                                                     const QVariantMap& event) {
    NVXLynraQuinceDetectTask::triggerEvent(service, event);
    const LYEventCode code{intValue(event.value(LynraServiceEvent))};
    const QString text = event.value(kEventTextKey).toString();

    if (code == LYEventCode::ActionAnnounced && !isTaskPause()) {
        createAcionByIndex(intValue(text));
    }
    if (const auto action = currentAction_.get()) {
        action->triggerEvent(code, text, event);
    }
    if (code == LYEventCode::ActionCompleted) {
        endCurrentAction();
    }
}

// The engine announces a position in the list, so an entry's "index" must be its position.
QString NVXLynraFullMultiActionDetectTask::getActionName(int index) const {
    QString name;
    for (const FaceActionEntry& action : ruxConfig().livenessActions()) {
        if (action.index == index) {
            name = action.name;
        }
    }
    return name;
}

void NVXLynraFullMultiActionDetectTask::createAcionByIndex(int index) {
    endCurrentAction();
    if (index == 0) {
        videoInit();
    }
    if (const auto action = MultiActionClasses::create(multiActionClassName(getActionName(index)),
                                                       circularView(), faceTipsManager())) {
        makeCurrent(action);
    }
}

void NVXLynraFullMultiActionDetectTask::makeCurrent(const std::shared_ptr<MultiAction>& action) {
    action->setVideoWriter(videoWriter_);
    action->setCameraService(cameraService());
    action->setMonitor(
        weakly(this, [this](const QString& name, const std::optional<QVariantMap>& params) {
            addMonitorBy(name, params);
        }));
    currentAction_.set(action);
}

void NVXLynraFullMultiActionDetectTask::endCurrentAction() {
    if (const auto action = currentAction_.exchange(nullptr)) {
        action->reset();
    }
}

// A movie that cannot be started refuses every frame, and the capture goes on without it.
void NVXLynraFullMultiActionDetectTask::videoInit() {
    discardMovie();
    baseWorkingUrl_ = createWorkingUrl();
    const QString path = joinPath(*baseWorkingUrl_, createVideoName());
    tundraVideoUrl_ = path + ".mov"_L1;
    extInfoUrl_ = path + ".png"_L1; // It holds JSON all the same.

    const auto camera = cameraService();
    videoWriter_ = std::make_shared<KSVVideoWriter>(tundraVideoUrl_,
                                                    camera ? camera->videoOutputSize() : QSize());
    videoWriter_->initializeMovieWithOutputSettings(std::nullopt, kQuickTimeMovieFileType);
}

void NVXLynraFullMultiActionDetectTask::discardMovie() {
    if (const auto writer = std::exchange(videoWriter_, nullptr)) {
        writer->abort();
    }
    clearWorkingDir();
}

void NVXLynraFullMultiActionDetectTask::clearWorkingDir() {
    if (const auto folder = std::exchange(baseWorkingUrl_, std::nullopt)) {
        QDir(*folder).removeRecursively();
    }
}

void NVXLynraFullMultiActionDetectTask::handleFinish(LynraServiceInstance&, bool success,
                                                     const Frames& frames,
                                                     const QVariantMap& extInfo) {
    if (!success || isTaskPause()) {
        finishCapture(success, frames, extInfo);
        return;
    }
    markFramesCaptured();
    stopGlobalTimeout();
    if (HXECircularView* view = circularView()) {
        view->setMaskImage(NVXLynraUtils::maskImageOf(bestOf(frames).image));
    }
    captureComplete();

    const auto action = std::make_shared<FinishAction>(circularView(), faceTipsManager());
    makeCurrent(action);
    const Work next = whileRunning([this, frames, extInfo] { closeMovie(frames, extInfo); });
    action->handleFinish(frames, extInfo, [next] { runOnMainSoon(next); });
}

void NVXLynraFullMultiActionDetectTask::closeMovie(const Frames& frames,
                                                   const QVariantMap& extInfo) {
    if (isTaskPause()) {
        return;
    }
    endCurrentAction();
    writeFrameMetadataToFile(extInfo);

    // The blob is built off the main thread, from copies: by then the task may be on its next
    // attempt, with another key.
    const auto deliver =
        whileRunning([this, frames, extInfo](const std::optional<QByteArray>& blob) {
            didBuildBlob(blob, frames, extInfo);
        });
    videoWriter_->finishWithBlock([builder = faceBlobManager(), best = bestOf(frames),
                                   movie = tundraVideoUrl_, metadata = extInfoUrl_, extInfo,
                                   attempt = blobExtInfo(), deliver] {
        std::optional<QByteArray> blob;
        runFrameWork([&] {
            blob = builder.generateBlob(best, movie, metadata, extInfo, kNormalUpload, attempt);
        });
        postToMain([deliver, blob] { deliver(blob); });
    });
}

void NVXLynraFullMultiActionDetectTask::writeFrameMetadataToFile(const QVariantMap& extInfo) const {
    QVariantMap metadata{{u"device-name"_s, machineModel()},
                         {u"video-width"_s, kDeclaredVideoSize.width()},
                         {u"video-height"_s, kDeclaredVideoSize.height()},
                         {u"frame-metadata"_s, videoWriter_->frameAllMeta()},
                         {u"sequence"_s, videoWriter_->frameSequence()},
                         {u"errorSequence"_s, videoWriter_->errorFrameSequence()}};
    for (const auto& [key, value] : extInfo.asKeyValueRange()) {
        if (key.endsWith(kSensorKeySuffix)) {
            metadata.insert(key, value);
        }
    }
    if (const auto json = toJson(metadata)) {
        writeFileAtomically(extInfoUrl_, *json);
    }
}

void NVXLynraFullMultiActionDetectTask::didBuildBlob(std::optional<QByteArray> blob,
                                                     const Frames& frames,
                                                     const QVariantMap& extInfo) {
    blobContent_ = std::move(blob);
    clearWorkingDir();
    if (finishCapture(true, frames, extInfo)) {
        addMonitorBy(face_record::kLivenessDetectEnd,
                     QVariantMap{{u"livenessActionResult"_s, face_record::kSuccess}});
    }
}

std::optional<QByteArray> NVXLynraFullMultiActionDetectTask::generateBlob(const Frames&,
                                                                          const QVariantMap&) {
    return blobContent_;
}

} // namespace kestova
