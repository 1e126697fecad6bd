/*
 * Lets the flow go on only with access to the camera. An access already granted succeeds at once,
 * an undecided one is put to the user, and a restricted or denied one leads to an alert. Each
 * refusal ends with kDocCameraRefused, and each outcome is recorded as an "authCheck".
 */
#include "document/tasks/pre_check_task.h"

#include "document/views/alerts.h"
#include "platform/devices/cameras.h"
#include "platform/runtime/threads/main_thread.h"

namespace kestova {

void OstraKDocPreCheckTask::invokeWithPipeInfo(const PipeInfo& pipeInfo) {
    OstraKDocBaseTask::invokeWithPipeInfo(pipeInfo);
    checkCameraPermissions();
}

void OstraKDocPreCheckTask::checkCameraPermissions() {
    switch (cameraAuthorizationStatus()) {
    case CameraAuthorization::NotDetermined:
        requestCameraAccess(
            [handle = whileRunning([this](bool granted) { handleAnswer(granted); })](bool granted) {
                // The answer is passed on to the main thread, where the task's methods have to
                // run.
                postToMain([handle, granted] { handle(granted); });
            });
        break;
    case CameraAuthorization::Restricted:
        showPermissionAlert(u"authorizationStatusRestricted"_s);
        break;
    case CameraAuthorization::Denied:
        showPermissionAlert(u"authorizationStatusDenied"_s);
        break;
    case CameraAuthorization::Authorized:
        handleAnswer(true);
        break;
    }
}

void OstraKDocPreCheckTask::handleAnswer(bool granted) {
    if (granted) {
        recordCheck({});
        exitWithSuccess();
    } else {
        openSettingsPage();
        exitRefused();
        recordCheck(u"authorizationStatusUserDenied"_s);
    }
}

void OstraKDocPreCheckTask::showPermissionAlert(const QString& failReason) {
    const auto openSettings = [this] {
        openSettingsPage();
        exitRefused();
    };
    // Both buttons end the task as refused; opening the settings does not make it wait for a
    // changed permission.
    addHostAlertView(
        OstraKDocAlertController::createPermissionAlert([this] { exitRefused(); }, openSettings));
    recordCheck(failReason);
}

void OstraKDocPreCheckTask::exitRefused() {
    exitWithFailure(kDocCameraRefused, kDocCameraRefused.subMessage);
}

void OstraKDocPreCheckTask::recordCheck(const QString& failReason) const {
    // An empty reason gives result 1, while "authorizationStatusDenied" gives 0 along with that
    // text.
    record(u"authCheck"_s, {{u"authCheckResult"_s, failReason.isEmpty() ? 1 : 0},
                            {u"authCheckFailReason"_s, failReason}});
}

} // namespace kestova
