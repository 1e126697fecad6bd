/*
 * Sends the scanned blob to the server and turns the answer into the next step: finish, go on to
 * the next page, offer another try or end the flow. The upload only issues a command; its verdict
 * comes back later as a parameters event. Acceptance is displayed for a moment before the flow
 * moves on, while the failures go through one alert helper that records the user's choice before
 * acting on it. A network retry sends the same blob again, whereas a retry after a rejection goes
 * back to the page.
 */
#include "document/tasks/upload_task.h"

#include "authengine/keys.h"
#include "core/theme/mosaic_config.h"
#include "document/loading_toast.h"
#include "document/pipe_keys.h"
#include "engine_service/document/doc_service.h"

namespace kestova {
namespace {

enum class ProductCode : qint64 { Accepted = 1001, NextPage = 1002, Rejected = 2002 };

/// The "serverResult" of an upload that got no answer: a number, where an answer's code is text.
constexpr int kNoServerResult = 999;
/// How long the user sees that a page was accepted.
constexpr Timer::Duration kSuccessDisplay = 1s;

constexpr std::pair<QLatin1StringView, DocAlertType> kAlertByDetectCode[] = {
    {"BLUR"_L1, DocAlertType::Blur},
    {"EXPOSURE"_L1, DocAlertType::Exposure},
    {"NO_FACE"_L1, DocAlertType::NoFace},
    {"NO_DOCUMENT"_L1, DocAlertType::NoDocument},
    {"WRONG_DOCUMENT"_L1, DocAlertType::WrongDocument},
    {"EXPIRED_DOCUMENT"_L1, DocAlertType::ExpiredDocument},
    {"IMPERFECT"_L1, DocAlertType::Imperfect},
};

// Digs the code out of JSON text nested in the verdict's map: {"detectCode":"BLUR"} under
// clientExtInfo gives the Blur alert. A missing entry, unreadable JSON or a code not in the table
// falls through to UnknownQuality. The match is case-sensitive.
DocAlertType qualityAlertFor(const QVariantMap& verdict) {
    const QString info =
        verdict.value(kVerdictExtParamsKey).toMap().value(u"clientExtInfo"_s).toString();
    const auto detectCode =
        textValue(parseJsonObject(info.toUtf8()).value_or(QVariantMap()).value(u"detectCode"_s));
    for (const auto& [code, type] : kAlertByDetectCode) {
        if (detectCode == code) {
            return type;
        }
    }
    return DocAlertType::UnknownQuality;
}

} // namespace

void OstraKDocUploadTask::invokeWithPipeInfo(const PipeInfo& pipeInfo) {
    OstraKDocBaseTask::invokeWithPipeInfo(pipeInfo);
    uploadImage();
}

void OstraKDocUploadTask::uploadImage() {
    showState(CaptureState::Processing);
    // The sizes are always 0: pictures are compressed inside their blob, where this task cannot
    // see.
    recordForPage(u"compressResult"_s,
                  {{u"preCompressSize"_s, u"0"_s}, {u"postCompressSize"_s, u"0"_s}});

    const auto blob = pipe().get<QByteArray>(kDocBlobKey);
    // Restarted with every attempt, so the recorded upload time leaves out earlier tries and the
    // wait at the alert.
    uploadStartTime_ = Clock::now();
    sendCommand({NVXCommandType::Upload,
                 generateUploadData(blob, pipe().get<QByteArray>(kDocKeyCipherKey), true)});
    // Counted in units of 1000 bytes: 250,000 bytes are recorded as 250, and a missing blob as 0.
    const double kilobytes = blob ? static_cast<double>(blob->size()) / 1000 : 0;
    recordForPage(u"uploadStart"_s, {{u"payload"_s, kilobytes}});
}

void OstraKDocUploadTask::processEvent(const NVXEvent& event,
                                       const CompletionCallback& completion) {
    // Runs for every event, before it is acted on, because a quit or a verdict may end the flow.
    if (const auto service = pipeObject<LynraDocService>(kDocMonitorServiceKey)) {
        uploadMonitor(*service);
    }
    if (event.eventType == NVXEventType::Quit) {
        document::dismissToast();
        KSVMosaicConfig::clearAllData();
        // Parameters without content are not taken for a verdict; they and other event types leave
        // the task waiting.
        closeFlow(true, answering(completion));
    } else if (event.eventType == NVXEventType::Parameters && !event.params.isEmpty()) {
        handleVerdict(event.params);
    }
}

void OstraKDocUploadTask::handleVerdict(const QVariantMap& verdict) {
    // Without the success flag there is no server decision to read, so this counts as a network
    // failure and the return code is not looked at.
    if (!boolValue(verdict.value(kVerdictSuccessKey))) {
        handleNetworkFailure();
        return;
    }
    // The enum has a fixed underlying type, so it can hold codes it does not name; they are
    // recorded unchanged and end in the last branch below.
    const ProductCode code{integerValue(verdict.value(kVerdictReturnCodeKey))};
    const std::chrono::duration<double, std::milli> elapsed = Clock::now() - uploadStartTime_;
    recordForPage(u"uploadEnd"_s, {{u"uploadResult"_s, 1},
                                   {u"uploadTime"_s, elapsed.count()},
                                   {u"serverResult"_s, QString::number(qToUnderlying(code))}});
    // The order matters for NextPage: if no page is left, that answer matches no later branch
    // either and is treated as a server failure.
    if (code == ProductCode::Accepted) {
        acceptDocument(verdict);
    } else if (code == ProductCode::NextPage && hasNextPage()) {
        acceptPage();
    } else if (code == ProductCode::Rejected) {
        handleRejection(verdict);
    } else {
        failForServer();
    }
}

void OstraKDocUploadTask::handleNetworkFailure() {
    recordForPage(u"uploadEnd"_s, {{u"uploadResult"_s, 0}, {u"serverResult"_s, kNoServerResult}});
    const QString reason = u"network_error"_s;
    recordAlert(reason, MissingPage::Unknown);
    // The blob is still in the pipe, so trying again needs no new scan.
    ask(
        DocAlertType::NetworkError, reason, [this] { handleExitActionWithScene(kDocNetworkQuit); },
        [this] { uploadImage(); });
}

void OstraKDocUploadTask::acceptDocument(const QVariantMap& verdict) {
    showState(CaptureState::Succeeded);
    const NVXTaskContext outcome{
        .failReason = std::nullopt,
        .successResult = verdict.value(kVerdictExtParamsKey).toMap(),
        .retCodeSub = textValue(verdict.value(kVerdictRetCodeSubKey)),
        .retMessageSub = textValue(verdict.value(kVerdictRetMessageSubKey))};
    // The outcome is captured by value, since the verdict is only a reference and the exit happens
    // a second later.
    after(kSuccessDisplay, [this, outcome] { exitWithResult(outcome); });
}

void OstraKDocUploadTask::acceptPage() {
    showState(CaptureState::Succeeded);
    after(kSuccessDisplay, [this] { processNextPage(); });
}

void OstraKDocUploadTask::handleRejection(const QVariantMap& verdict) {
    showState(CaptureState::Failed);
    // With a limit of 3, a count of 3 still offers another try and a count of 4 ends the flow. A
    // missing limit counts as 0.
    if (currentRetryCnt() > coll().retryLimit.value_or(0)) {
        failQuit([this] { handleExitActionWithScene(kDocRetryLimit); });
        return;
    }
    const QString reason = u"serverQuality_error"_s;
    recordAlert(reason, MissingPage::Unknown);
    ask(
        qualityAlertFor(verdict), reason, [this] { handleExitActionWithScene(kDocQualityQuit); },
        [this] { retryPage(); });
}

void OstraKDocUploadTask::failForServer() {
    failQuit([this] { exitWithFailure(kDocServerFailure, std::nullopt); });
}

// Shared by used-up retries and unexpected server answers: both show the same alert under the same
// reason, and only the work that ends the flow differs.
void OstraKDocUploadTask::failQuit(Work end) {
    const QString reason = u"overthreshold_error"_s;
    recordAlert(reason, MissingPage::Unknown);
    recordForPage(u"overThreshold"_s);
    ask(DocAlertType::RetryLimit, reason, std::move(end));
}

void OstraKDocUploadTask::ask(DocAlertType type, const QString& reason, Work end, Work retry) {
    // The handlers hold copies of the reason and the work, because they run after this method has
    // returned.
    const auto chooseToLeave = [this, reason, end = std::move(end)] {
        recordChoice(reason, AlertSide::Left, MissingPage::Unknown);
        dismissFlow(end);
    };
    const auto chooseToRetry = [this, reason, retry = std::move(retry)] {
        recordChoice(reason, AlertSide::Right, MissingPage::Unknown);
        retry();
    };
    // Only records the side chosen; neither the leaving nor the retry work runs from here.
    const auto recordOvertaken = [this, reason](std::size_t button) {
        recordChoice(reason, static_cast<AlertSide>(button), MissingPage::Unknown);
    };
    addAlertView(OstraKDocAlertController::createAlertWithType(type, whileRunning(chooseToLeave),
                                                               whileRunning(chooseToRetry)),
                 recordOvertaken);
}

void OstraKDocUploadTask::exitWithResult(NVXTaskContext outcome) {
    // A view that has left the screen must not hold the screen awake again.
    if (currentViewController()) {
        showState(CaptureState::Capturing);
    }
    OstraKDocBaseTask::exitWithResult(std::move(outcome));
}

} // namespace kestova
