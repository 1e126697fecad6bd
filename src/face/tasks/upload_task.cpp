#include "face/tasks/upload_task.h"

#include "authengine/keys.h"
#include "core/theme/mosaic_config.h"
#include "engine/records/face_config.h"
#include "engine_service/face/face_config.h"
#include "face/monitor_records.h"
#include "face/pipe_keys.h"
#include "face/tasks/scenes.h"
#include "face/utils.h"
#include "face/views/circular_view.h"
#include "face/views/upload_toast_view.h"
#include "platform/runtime/values.h"

#include <QUrl>

namespace kestova {
namespace {

constexpr qsizetype kBytesPerKiB = 1024;

/// Escapes only what an address cannot hold at all.
QString percentEscaped(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!$&'()*+,/:;=?@"));
}

} // namespace

void NVXLynraUploadTask::invokeWithPipeInfo(const PipeInfo& pipeInfo) {
    NVXLynraBaseTask::invokeWithPipeInfo(pipeInfo);
    stopGlobalTimeout();
    keepUploadPage_ =
        boolValue(pipeInfoObjectForKey<QVariantMap>(face_pipe::kBizInfo).value(kKeepUploadPageKey));
    showMask();
    uploadImage();
}

void NVXLynraUploadTask::showMask() {
    if (HXECircularView* view = circularView()) {
        view->setMaskImage(
            NVXLynraUtils::maskImageOf(pipeInfoObjectForKey<QImage>(face_pipe::kBestImage)));
    }
    if (auto* overlay = dynamic_cast<NVXKestovaUploadToastView*>(currentView())) {
        overlay->refreshBackdrop();
    }
}

void NVXLynraUploadTask::uploadImage() {
    const QVariantMap pipe = pipeInfo()->snapshot();
    const qsizetype size = pipe.value(face_pipe::kUploadContent).toByteArray().size();
    addMonitorBy(face_record::kImageUploadStart,
                 QVariantMap{{u"vidcnt"_s, pipe.value(face_pipe::kMineCount, 0)},
                             {u"faceQuality"_s, pipe.value(face_pipe::kBestImageQuality, 0)},
                             {u"payload"_s, static_cast<int>(size / kBytesPerKiB)}});
    starUploadTimer_ = Clock::now();
    requestValidateDataIsSync(true);
}

void NVXLynraUploadTask::requestValidateDataIsSync(bool isSync) {
    const auto wrappedKey = pipeInfoObjectForKey<QByteArray>(face_pipe::kAesKeyCipher);
    const auto content = pipeInfoObjectForKey<QByteArray>(isSync ? face_pipe::kUploadContent
                                                                 : face_pipe::kAsyncUploadContent);
    sendCommand({NVXCommandType::Upload, uploadParameters(wrappedKey, content, isSync)});
}

void NVXLynraUploadTask::processEvent(const NVXEvent& event, const CompletionCallback& completion) {
    switch (event.eventType) {
    case NVXEventType::Quit:
    case NVXEventType::Notify:
        KSVMosaicConfig::clearAllData();
        NVXLynraBaseTask::processEvent({NVXEventType::Quit}, completion);
        break;
    case NVXEventType::Parameters:
        handleVerdict(event.params, completion);
        break;
    default:
        break;
    }
}

void NVXLynraUploadTask::handleVerdict(const QVariantMap& verdict,
                                       const CompletionCallback& completion) {
    if (!verdict.isEmpty()) {
        didFinishUploadWithSuccess(boolValue(verdict.value(kVerdictSuccessKey)),
                                   intValue(verdict.value(kVerdictReturnCodeKey)),
                                   textValue(verdict.value(kVerdictRetMessageSubKey)),
                                   textValue(verdict.value(kVerdictRetCodeSubKey)));
        return;
    }
    dismissViewControllerAnimated(false);
    exitWithResult(NVXResultType::SystemError, QString(), QString(), QString());
    answering(completion)();
}

void NVXLynraUploadTask::didFinishUploadWithSuccess(bool success, qint64 retCode,
                                                    const Text& retMessageSub,
                                                    const Text& retCodeSub) {
    addMonitorBy(face_record::kImageUploadEnd,
                 QVariantMap{{u"serverReturnCode"_s, QString::number(retCode)},
                             {u"networkResult"_s, success ? u"yes"_s : u"no"_s},
                             {face_record::kTimeCostKey, timeCostSince(starUploadTimer_)}});
    if (!success) {
        handleNetworkError();
        return;
    }
    if (collectsNano()) {
        requestValidateDataIsSync(false);
    }
    uploadMonitor();
    handleRemoteCommand(RemoteCommand{retCode}, retCodeSub, retMessageSub);
}

bool NVXLynraUploadTask::collectsNano() const {
    const QString nano = QString::fromLatin1(QByteArrayView(kCollectionNanoKey));
    return LynraFaceUploadConfig(ruxConfig().upload).collection.contains(nano);
}

void NVXLynraUploadTask::handleRemoteCommand(RemoteCommand command, const Text& retCodeSub,
                                             const Text& retMessageSub) {
    switch (command) {
    case RemoteCommand::Pass:
        if (!keepUploadPage_) {
            dismissViewControllerAnimated(true);
        }
        exitWithResult(NVXResultType::Success, {}, retCodeSub, retMessageSub);
        break;
    case RemoteCommand::Continue:
    case RemoteCommand::Retry:
        handleRetry();
        break;
    default:
        exitWithResult(NVXResultType::ServerRejection, retMessageSub, retCodeSub, retMessageSub);
        break;
    }
}

// The retry takes the overlay away, and the detect task's start the mask.
void NVXLynraUploadTask::handleRetry() {
    if (hasRetriesLeft()) {
        popRetryQuestion(faceTips().failAlert, face_scene::kServerFail);
    } else {
        popRetryLimit(face_scene::kServerFail);
    }
    addAlertAppearMonitor(face_scene::kServerFail);
}

void NVXLynraUploadTask::handleNetworkError() {
    const NVXLynraAlertConfig& config = faceTips().networkErrorAlert;
    const Work resend = weakly(this, [this, title = config.rightButtonText] {
        addAlertChooseMonitor(face_scene::kNetworkFail, percentEscaped(title));
        requestAgain();
    });
    displayAlertViewWithTitle(
        config.title, {},
        exitButton(face_scene::kNetworkFail, config.leftButtonText,
                   static_cast<qint64>(NVXResultType::NetworkFailure)),
        {config.rightButtonText, resend},
        recordingChoice(face_scene::kNetworkFail,
                        {config.leftButtonText, percentEscaped(config.rightButtonText)}));
    addAlertAppearMonitor(face_scene::kNetworkFail);
}

} // namespace kestova
