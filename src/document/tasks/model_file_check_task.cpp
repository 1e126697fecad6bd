/*
 * Downloads the model file and succeeds once its path is in the pipe. After a failed download the
 * user either gives up, which ends the task with kDocModelUnavailable, or starts checkModelFile
 * again with a new toast.
 */
#include "document/tasks/model_file_check_task.h"

#include "document/loading_toast.h"
#include "document/pipe_keys.h"
#include "document/views/alerts.h"
#include "engine_service/model_download_service.h"

namespace kestova {

void KSVModleFileCheckTask::invokeWithPipeInfo(const PipeInfo& pipeInfo) {
    OstraKDocBaseTask::invokeWithPipeInfo(pipeInfo);
    checkModelFile();
}

void KSVModleFileCheckTask::processEvent(const NVXEvent& event,
                                         const CompletionCallback& completion) {
    if (event.eventType == NVXEventType::Quit) {
        document::dismissToast();
    }
    OstraKDocBaseTask::processEvent(event, completion);
}

void KSVModleFileCheckTask::checkModelFile() {
    const auto useFile = [this](const QString& /*digest*/, const QString& path) {
        // The path is stored before the exit, because the tasks that follow read it from the pipe.
        pipe().set(kKSVDocModelFilePath, path);
        exitWithSuccess();
    };
    document::showToast();
    KSVLynraModelDownloadService::downloadDoc(
        whileRunning(useFile), whileRunning([this](const QString&) { offerRetry(); }));
}

void KSVModleFileCheckTask::offerRetry() {
    document::dismissToast();
    // Retries are not counted: each failure leads back here until a download succeeds or the user
    // gives up.
    addHostAlertView(OstraKDocAlertController::createAlertWithType(
        DocAlertType::NetworkError,
        [this] { exitWithFailure(kDocModelUnavailable, kDocModelUnavailable.subMessage); },
        [this] { checkModelFile(); }));
}

} // namespace kestova
