#include "face/tasks/check_tasks.h"

#include "core/capture/toast_view.h"
#include "engine_service/model_download_service.h"
#include "face/pipe_keys.h"
#include "face/tasks/scenes.h"
#include "face/utils.h"
#include "platform/devices/cameras.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/runtime/threads/timer.h"

namespace kestova {
namespace {

/// Lets the system's own question leave the screen first.
constexpr auto kDelayAfterGrant = 200ms;

} // namespace

void NVXLynraCheckTask::invokeWithPipeInfo(const PipeInfo& pipeInfo) {
    NVXLynraBaseTask::invokeWithPipeInfo(pipeInfo);
    checkCameraPermission();
}

void NVXLynraCheckTask::checkCameraPermission() {
    if (cameraAuthorizationStatus() == CameraAuthorization::Authorized) {
        exitWithResult(NVXResultType::Success);
        return;
    }
    const Work proceed = whileRunning([this] { exitWithResult(NVXResultType::Success); });
    const Work refuse = whileRunning([this] { showRefusal(); });
    requestCameraAccess([proceed, refuse](bool granted) {
        if (granted) {
            postToMainAfter(kDelayAfterGrant, proceed);
        } else {
            postToMain(refuse);
        }
    });
}

void NVXLynraCheckTask::showRefusal() {
    const NVXLynraAlertConfig& config = faceTips().cameraNoPermissionAlert;
    const AlertButton quit =
        exitButton(face_scene::kCameraPermission, config.leftButtonText, config.returnCode);
    AlertButton settings =
        exitButton(face_scene::kCameraPermission, config.rightButtonText, config.returnCode);
    settings.action = [leave = settings.action] {
        leave();
        openSettingsPage();
    };
    displayAlertOnHost({config.title, config.message, {quit, settings}});
    addAlertAppearMonitor(face_scene::kCameraPermission);
}

void NVXLynraModelFileCheckTask::invokeWithPipeInfo(const PipeInfo& pipeInfo) {
    NVXLynraBaseTask::invokeWithPipeInfo(pipeInfo);
    checkModelFile();
}

void NVXLynraModelFileCheckTask::reset() {
    NVXLynraBaseTask::reset();
    dismissToast();
}

void NVXLynraModelFileCheckTask::checkModelFile() {
    isShowingToast_ = true;
    KSVToastView::show();
    const auto onSuccess = whileRunning([this](const QString& /*key*/, const QString& path) {
        dismissToast();
        pipeInfo()->set(face_pipe::kModelFilePath, path);
        exitWithResult(NVXResultType::Success);
    });
    const auto onError = whileRunning([this](const QString& /*message*/) {
        dismissToast();
        showDownloadFailure();
    });
    KSVLynraModelDownloadService::downloadFace(onSuccess, onError);
}

void NVXLynraModelFileCheckTask::showDownloadFailure() {
    // The server's "networkErrorAlert" is for the upload alone.
    const auto text = NVXLynraUtils::localizedStringForKey;
    const Work leave = weakly(this, [this] {
        handleExitActionWithScene(face_scene::kNetworkFail, u"cancel"_s,
                                  static_cast<qint64>(NVXResultType::NetworkFailure));
    });
    const Work retry = weakly(this, [this] { checkModelFile(); });
    displayAlertOnHost(
        {text(u"network_error_title"_s),
         text(u"network_error_msg"_s),
         {{text(u"network_error_exit"_s), leave}, {text(u"network_error_retry"_s), retry}}});
}

void NVXLynraModelFileCheckTask::dismissToast() {
    if (std::exchange(isShowingToast_, false)) {
        KSVToastView::dismiss();
    }
}

} // namespace kestova
