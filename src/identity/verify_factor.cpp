/*
 * Drives an identity session as a chain of asynchronous steps: init request, capture by the
 * engine, validation of the captured data, and the report to the delegate. Replies come back
 * through later(), which queues them for the main thread and drops those made before the latest
 * moveOn(), so changing turn_ is what cancels work under way. factorSatus_ tells quit() what has
 * to be torn down. In fast-upload mode verdicts go back to the engine and the end of the capture
 * ends the session; otherwise the first verdict that asks for no restart does. setQidId has to
 * come before a start, which reads what it stores.
 */
#include "identity/verify_factor.h"

#include "authengine/keys.h"
#include "core/capture/toast_view.h"
#include "identity/responses.h"
#include "identity/session_records.h"
#include "kestova/identity_manager.h"
#include "kestova/view_controller.h"
#include "platform/runtime/codecs/base64.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/runtime/values.h"
#include "platform/ui/screen/controller_value.h"

#include <QJsonDocument>

#include <atomic>

namespace kestova {
namespace {

using namespace identity;

QString metaInfoText() {
    const auto document = QJsonDocument::fromVariant(KestovaIdentityManager::getMetaInfo());
    return QString::fromUtf8(document.toJson(QJsonDocument::Indented));
}

// The success flag says that a verdict arrived, not that it was favourable; the codes carry the
// verdict itself. When the call fails, handleValidateStatus passes this key alone, as false.
QVariantMap verdictParameters(const QidValidateResponse& reply) {
    return {{kVerdictSuccessKey, true},
            {kVerdictReturnCodeKey, reply.productRetCode},
            {kVerdictRetCodeSubKey, reply.retCodeSub},
            {kVerdictRetMessageSubKey, reply.retMessageSub},
            {kVerdictExtParamsKey, reply.extParams}};
}

/// For a completion that goes to a host, which may call it twice.
QidValidateCompletion firstAnswerOnly(QidValidateCompletion completion) {
    // The flag is shared, so that copies of the returned callable agree on whether an answer has
    // come. The atomic exchange lets exactly one caller through, even when two threads answer at
    // once.
    return [isAnswered = std::make_shared<std::atomic<bool>>(false),
            completion = std::move(completion)](const auto&... answer) {
        if (!isAnswered->exchange(true)) {
            completion(answer...);
        }
    };
}

} // namespace

// The turn is captured when the callback is made and compared when it runs. A callback made in
// turn 3 does nothing once moveOn() has made it 4, even if it was already queued. Running a step
// does not change the turn by itself, so one callback can deliver several results, as the engine's
// does for uploads.
template <class Step>
auto QidVerifyFactor::later(Step step) {
    const auto ifCurrent = weakly(this, [this, turn = turn_, step](const auto&... arguments) {
        if (turn == turn_) {
            step(arguments...);
        }
    });
    return [ifCurrent](const auto&... arguments) {
        // The arguments are copied into the queued work, because the caller's references may be
        // gone by the time it runs.
        postToMain([ifCurrent, arguments...] { ifCurrent(arguments...); });
    };
}

void QidVerifyFactor::setDelegate(std::weak_ptr<QidVerifyFactorDelegate> delegate) {
    delegate_ = std::move(delegate);
}

// Takes the entries meant for the session itself out of extInfo; what remains is later merged into
// the parameters of the capture.
void QidVerifyFactor::setQidId(const QString& qidId, QVariantMap extInfo) {
    qidId_ = qidId;
    rootVC_ = viewControllerIn(extInfo.take(kQIDCurrentViewControllerKey));
    // remove() returns the number of entries removed, so the mere presence of the key sets the
    // flag, whatever its value.
    keepUploadingView_ = extInfo.remove(kKeepUploadPageKey) > 0;
    // Without an entry, value() yields a default-constructed log, which the records are then
    // given.
    monitor_ = extInfo.take(QidRemoteLog::kClassName).value<QidRemoteLog>();
    extInfo_ = std::move(extInfo);
    responseExtInfo_.clear();
}

// Also serves the fast-upload start, which differs here only in the RPC. The toast stays up until
// the init reply is handled or quit() dismisses it.
void QidVerifyFactor::startStandardVerify() {
    if (!beginInit()) {
        return;
    }
    KSVToastView::show();
    const QidInitRequest request{.qidId = qidId_,
                                 .bizData = extInfo_.value(kQIDBizDataKey).toString(),
                                 .metaInfo = metaInfoText()};
    recordInitRequest(monitor_);
    const QidInitCompletion completion =
        later([this](const auto&... answer) { handleInitResponseStatus(answer...); });
    if (isFastUpload_) {
        rpcManager_.doFastUploadInitRequest(request, completion);
    } else {
        rpcManager_.doInitRequest(request, completion);
    }
}

void QidVerifyFactor::startFastUploadVerify() {
    // Has to be set before the call below, which chooses the init RPC by it.
    isFastUpload_ = true;
    startStandardVerify();
}

void QidVerifyFactor::startFastInitFastUploadVerify() {
    isFastUpload_ = true;
    if (beginInit()) {
        // take() removes the response from extInfo_, so that it is not handed on to the capture
        // with the other entries.
        const auto bytes = decodeBase64(extInfo_.take(kQIDResponseKey).toByteArray());
        // Bytes that cannot be decoded are passed on as a success without a response. The handler
        // turns that into QidInitCode::None and reports a network failure.
        handleInitResponseStatus(
            true, bytes ? QidInitResponse::pbDeserialize(*bytes) : std::nullopt, std::nullopt);
    }
}

bool QidVerifyFactor::beginInit() {
    if (isQuit_) {
        return false;
    }
    // quit() reads this status to decide whether the init toast has to be dismissed.
    factorSatus_ = Status::Init;
    initStartTime_ = Clock::now();
    return true;
}

void QidVerifyFactor::handleInitResponseStatus(bool success,
                                               const std::optional<QidInitResponse>& response,
                                               const std::optional<KSVException>& error) {
    KSVToastView::dismiss();
    recordInitResponse(monitor_, success, response, error, Clock::since(initStartTime_));
    if (!success) {
        recordInitError(monitor_, error);
    }

    // A failed call and a reply without a body both become None, which ends in the network-failure
    // branch together with unknown codes. The branches that dereference response are reached only
    // with a code that was read from it.
    const QidInitCode code = success && response ? response->retCode : QidInitCode::None;
    if (code == QidInitCode::Refused) {
        quitVerifyWith(initRefusedResponse(*response));
    } else if (code != QidInitCode::Accepted) {
        quitVerifyWith(initNetworkFailureResponse());
    } else if (!response->validSign) {
        // Checked before the protocol is used, so a response with a bad signature starts no
        // capture.
        warnOfBadSignature(badSignatureResponse(*response));
    } else {
        // insert() overwrites equal keys, so here the host's entries win over the server's:
        // extParams {a: 1, b: 2} and extInfo_ {b: 3} give {a: 1, b: 3}.
        QVariantMap extInfo = response->extParams;
        extInfo.insert(extInfo_);
        startBioAuthVerifywithProtocol(response->protocol.value_or(QString()), extInfo);
    }
}

void QidVerifyFactor::warnOfBadSignature(const QIDResponse& response) {
    // This can be called twice, by the button and by whenGone. The first call to run reaches
    // quitVerifyWith, which changes the turn, and the second is then dropped.
    const auto acknowledge = later([this, response] {
        isWarningOfSignature_ = false;
        quitVerifyWith(response);
    });
    // The alert can also go without an answer, with the screen that it lies over.
    const std::shared_ptr<void> whenGone(nullptr, [acknowledge](void*) { acknowledge(); });
    // The button's work shares ownership of whenGone, whose deleter runs when the last copy is
    // destroyed. A shared_ptr made from nullptr with a deleter still calls that deleter.
    const Work onOk = [acknowledge, whenGone] { acknowledge(); };
    const auto controller = rootVC_.lock();
    isWarningOfSignature_ =
        controller &&
        controller->presentAlert({u"public key error"_s, u"sign error"_s, {{u"ok"_s, onOk}}});
    // With no controller, or an alert that was not presented, the result is reported at once.
    // whenGone then still fires on return, but its callback belongs to the turn that has just
    // ended.
    if (!isWarningOfSignature_) {
        quitVerifyWith(response);
    }
}

void QidVerifyFactor::startBioAuthVerifywithProtocol(const QString& protocol,
                                                     const QVariantMap& extInfo) {
    recordAuthRequest(monitor_);
    if (isQuit_) {
        return;
    }
    // The capture always leaves its screen up: closing it is this session's business.
    QVariantMap requestInfo{{kKeepUploadPageKey, u"1"_s}, {kQIDIdKey, qidId_}};
    // Entries of extInfo overwrite the two defaults on equal keys. The host's own
    // kKeepUploadPageKey is not among them, since setQidId has removed it.
    requestInfo.insert(extInfo);
    const NVXRequest request{rootVC_, protocol, std::move(requestInfo)};

    factorSatus_ = Status::BioAuth;
    // Each capture gets a new engine. On a restart, quitEngineThen has had the previous one answer
    // its quit command before this replaces it.
    bioAuthEngine_ = std::make_shared<NVXAuthEngine>();
    bioAuthEngine_->authWithRequest(
        request, later([this](const NVXResponse& result) { handleBioAuthResponse(result); }));
}

// An Upload result is a step within a capture that goes on, and is sent for validation. Other
// results end the capture; what a successful one gathered is kept for the final response.
void QidVerifyFactor::handleBioAuthResponse(const NVXResponse& result) {
    recordAuthResponse(monitor_, result);
    const QVariantMap gathered = result.successResult.value_or(QVariantMap());
    if (result.resultType == NVXResultType::Upload) {
        return sendValidateRequestWithInfo(gathered,
                                           boolValue(extInfo_.value(kQIDDelegateValidate)));
    }
    if (result.resultType == NVXResultType::Success) {
        responseExtInfo_.insert(gathered);
    }
    quitVerifyWithReason(captureResponse(result, extInfo_));
}

void QidVerifyFactor::quitVerifyWithReason(const QIDResponse& response) {
    // Outside fast upload a successful capture has no verdict yet, so a validate request without
    // data asks for one. In fast upload the engine has already been given its verdicts, and its
    // result is reported as it is.
    if (!isFastUpload_ && response.code == QIDResponseCode::Success) {
        // The server judges the run by what it has uploaded.
        sendValidateRequestWithInfo({}, false);
    } else {
        closeCaptureAndReport(response);
    }
}

void QidVerifyFactor::sendValidateRequestWithInfo(const QVariantMap& info,
                                                  bool isValidateDelegate) {
    factorSatus_ = Status::Validating;
    const QidValidateRequest request{qidId_, info.value(kQidDataKey).toByteArray()};
    // A missing key counts as true, so a request waits for its verdict unless the capture says
    // otherwise. The replies to the others are ignored and leave no records.
    if (!boolValue(info.value(kNeedCallBackKey, true))) {
        // Uploads on the side go straight to the server, also past a delegate.
        return sendValidateRpc(request, [](const auto&...) {});
    }

    recordValidateRequest(monitor_);
    // Bound into the callback below, so that the record shows the count of the request being
    // answered and not that of a later one.
    const qint64 retryCount = integerValue(info.value(kCurrentRetryCntKey));
    const QidValidateCompletion completion = later(
        [this, retryCount](const auto&... answer) { handleValidateStatus(answer..., retryCount); });
    if (!isValidateDelegate) {
        sendValidateRpc(request, completion);
    } else if (const auto delegate = delegate_.lock()) {
        // In fast-upload mode a verdict does not change the turn, so later() alone would let a
        // second answer from the host through.
        delegate->delegateValidateRequest(request, firstAnswerOnly(completion));
    }
}

void QidVerifyFactor::sendValidateRpc(const QidValidateRequest& request,
                                      QidValidateCompletion completion) const {
    if (isFastUpload_) {
        rpcManager_.doFastUploadValidateRequest(request, std::move(completion));
    } else {
        rpcManager_.doValidateRequest(request, std::move(completion));
    }
}

void QidVerifyFactor::handleValidateStatus(bool success,
                                           const std::optional<QidValidateResponse>& result,
                                           const std::optional<KSVException>& error,
                                           qint64 retryCount) {
    if (!success) {
        recordValidateError(monitor_, error);
    }
    if (!success || !result) {
        return quitBioAuthEngineAfterVerifywithParams({{kVerdictSuccessKey, false}},
                                                      validateNetworkFailureResponse());
    }

    // Here the server's values overwrite those already held. This comes before the branch because
    // a restarted capture is given extInfo_, read when the lambda below runs.
    extInfo_.insert(result->extParams);
    recordValidateResponse(monitor_, *result, retryCount);
    if (result->validationRetCode == QidValidationCode::Restart) {
        quitEngineThen([this, protocol = result->nextProtocol] {
            startBioAuthVerifywithProtocol(protocol, extInfo_);
        });
    } else {
        quitBioAuthEngineAfterVerifywithParams(verdictParameters(*result),
                                               verdictResponse(*result, responseExtInfo_));
    }
}

// Of the two arguments one is used: params when the engine is to show the verdict and go on,
// response when the session is to report. A fast upload reports directly only for a verification
// failure while the host keeps the screen; after any other verdict the engine carries on.
void QidVerifyFactor::quitBioAuthEngineAfterVerifywithParams(const QVariantMap& params,
                                                             const QIDResponse& response) {
    const bool hostShowsFailure =
        keepUploadingView_ && response.retCode == QIDResponseCode::VerificationFailure;
    if (!isFastUpload_ || hostShowsFailure) {
        closeCaptureAndReport(response);
    } else {
        bioAuthEngine_->exec({NVXCommandType::Parameters, params});
    }
}

// The first moveOn() must precede later(), or the quit reply itself would be dropped. From turn 5,
// it makes 6 and the callback belongs to 6; the reply then makes 7, so a repeated reply does
// nothing. An engine must exist, which holds because the callers are reached from a started
// capture.
void QidVerifyFactor::quitEngineThen(std::function<void()> next) {
    moveOn();
    bioAuthEngine_->exec({NVXCommandType::Quit},
                         later([this, next = std::move(next)](bool, const QVariantMap&) {
                             moveOn();
                             next();
                         }));
}

// When the view is to be kept, the engine is left running; factorSatus_ still names the capture,
// so a later quit() closes it.
void QidVerifyFactor::closeCaptureAndReport(const QIDResponse& response) {
    if (keepUploadingView_) {
        quitVerifyWith(response);
    } else {
        quitEngineThen([this, response] { quitVerifyWith(response); });
    }
}

// Changing the turn first drops the callbacks that could report again. The record is written even
// if the delegate is gone.
void QidVerifyFactor::quitVerifyWith(const QIDResponse& response) {
    moveOn();
    recordVerifyResponse(monitor_, response);
    if (const auto delegate = delegate_.lock(); delegate && !isQuit_) {
        delegate->onVerifyResponse(response);
    }
}

void QidVerifyFactor::quit() {
    if (std::exchange(isQuit_, true)) {
        return;
    }
    // Must come before later(finalize) is made below, so that replies under way are dropped but
    // the quit reply is not.
    moveOn();
    const auto finalize = [this](bool success, const QVariantMap& result) {
        // Drops a repeated quit reply, so that onFinalize is called once.
        moveOn();
        if (const auto delegate = delegate_.lock()) {
            delegate->onFinalize(success, result);
        }
    };

    const Status status = std::exchange(factorSatus_, Status::Idle);
    if (status == Status::BioAuth || status == Status::Validating) {
        // With a capture begun, onFinalize waits for the engine's reply. In the other states
        // finalize runs directly, before quit() returns.
        return bioAuthEngine_->exec({NVXCommandType::Quit}, later(finalize));
    }
    if (status == Status::Init) {
        KSVToastView::dismiss();
    }
    // Dismissing the alert may release whenGone, whose callback is from an earlier turn and
    // reports nothing.
    if (const auto controller = rootVC_.lock(); controller && isWarningOfSignature_) {
        controller->dismissAlert();
    }
    finalize(true, {});
}

} // namespace kestova
