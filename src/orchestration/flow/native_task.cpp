/*
 * Runs an identity session on two texts from the run's context and turns its result into the index
 * of the next step. run logs the start, registers the task as validate delegate and starts the
 * session; handleResult then ends the run at once or takes an index from the config, the server's
 * verdict or a further "next" request. In a delegated session handleValidateRequest stores the
 * server's index before it answers, and indexOfVerdict reads it later. The paths meet in finish,
 * whose first call wins.
 */
#include "orchestration/flow/native_task.h"

#include "kestova/identity_keys.h"
#include "kestova/identity_manager.h"
#include "orchestration/flow/foundation.h"
#include "orchestration/sub_codes.h"
#include "platform/runtime/codecs/base64.h"
#include "platform/runtime/literals.h"

namespace kestova {
namespace {

constexpr int kProductFailure = 2001;

void addToTrail(KSVTesselContext& context, const QString& subCode) {
    context.addWithKey(kKSVVStackKey, subCode, kKSVPipeTypeVStackKey);
}

std::optional<QidValidateResponse> validateResponseIn(const KSVNextResponse& reply) {
    // An empty reply gives a blank entry here, whose missing retCode matches neither failure text,
    // so the lookup below goes on.
    const KSVNextResponseInner entry = reply.firstEntry();
    if (entry.retCode == "VERIFY_FAILURE"_L1 || entry.retCode == "SYSTEM_ERROR"_L1) {
        return QidValidateResponse{.validationRetCode = QidValidationCode::Fail,
                                   .productRetCode = kProductFailure};
    }
    // Base64 text of a serialized message. If it is absent or cannot be decoded, the session gets
    // nullopt as its response.
    const auto text = textValue(entry.outputs().value("validateResponse"_L1));
    const auto bytes = text ? decodeBase64(text->toUtf8()) : std::nullopt;
    return bytes ? QidValidateResponse::pbDeserialize(*bytes) : std::nullopt;
}

} // namespace

bool KSVNativeTask::delegateValidate() const {
    return boolValue(taskConfig().input(u"validateDelegate"_s));
}

bool KSVNativeTask::defaultExit() const {
    return boolValue(taskConfig().input(u"useDefaultExit"_s));
}

void KSVNativeTask::run(const Context& context) {
    // The inputs hold names of context keys, not values: with the input "a", the id is the text
    // that the context keeps under "a".
    const auto idKey = textValue(taskConfig().input(u"qidId"_s));
    const auto initResponseKey = textValue(taskConfig().input(u"qidInitResp"_s));
    if (!idKey || !initResponseKey) {
        return refuseInputs(context);
    }
    // Where the context lacks one of them, the session fails at once on the empty text.
    qidId_ = context->queryWithKey(*idKey).toString();
    const QVariantMap extParams{
        {kQIDCurrentViewControllerKey,
         QVariant::fromValue(std::weak_ptr(context->currentViewController()))},
        {kQIDResponseKey, context->queryWithKey(*initResponseKey).toString()},
        {kQIDDelegateValidate, delegateValidate()}};

    // Logs qidId_, so it must come after the assignment above.
    onStart();
    auto& manager = KestovaIdentityManager::sharedInstance();
    // Registered before the session starts, so that an early upload finds its delegate. The weak
    // pointer is empty unless a shared_ptr owns the task.
    manager.setValidateDelegate(weak_from_this());
    manager.verifyWith(qidId_, extParams, weakly(this, [this](const QIDResponse& response) {
                           if (const Context running = this->context()) {
                               handleResult(running, response);
                           }
                       }));
}

// Finishes with -1 from the quit callback, which ends the run. If a result has already finished
// the task, this has no effect.
void KSVNativeTask::exit() {
    // A session that is quit gives no result, and the next run needs the manager free.
    KestovaIdentityManager::sharedInstance().quit(
        weakly(this, [this](const auto&...) { finish(kEndIndex); }));
}

// Follows the error rule without starting a session. The sub code joins the trail when the client
// moves on by itself; otherwise the server's reply gives the index.
void KSVNativeTask::refuseInputs(const Context& context) {
    const qint64 index = taskConfig().indexFor(kOutcomeError);
    if (context->needRPC(index)) {
        sendRPCandProcessResponseWithNextIndex(context, index);
    } else {
        addToTrail(*context, sub_code::kMissingSessionInput);
        finish(index);
    }
}

void KSVNativeTask::handleResult(const Context& context, const QIDResponse& response) {
    onFinishWithResp(response);
    if (defaultExit()) {
        return handleDefaultExit(*context, response);
    }
    const qint64 index = applyResult(*context, response);
    if (context->needRPC(index)) {
        sendRPCandProcessResponseWithNextIndex(context, index);
    } else {
        finish(index);
    }
}

// Skips the navigation rules: a network failure, for instance, leaves the code Interrupted and the
// index -1. The code must be set before finish, which lets the run complete.
void KSVNativeTask::handleDefaultExit(KSVTesselContext& context, const QIDResponse& response) {
    addToTrail(context, response.retCodeSub.value_or(QString()));
    if (response.code == QIDResponseCode::Success) {
        context.setCode(KSVTesselCode::Success);
    } else if (response.code == QIDResponseCode::VerificationFailure) {
        context.setCode(KSVTesselCode::Failure);
    } else {
        context.setCode(KSVTesselCode::Interrupted);
    }
    finish(kEndIndex);
}

// In a delegated session with server index 7 and a fail rule of 4, VerificationFailure gives 7,
// but NetworkFailure gives 4 because it bypasses the server's verdict.
qint64 KSVNativeTask::applyResult(KSVTesselContext& context, const QIDResponse& response) const {
    switch (response.code) {
    case QIDResponseCode::Success:
        applyOutputRules(context, response.extInfo.value_or(QVariantMap()));
        return indexOfVerdict(kOutcomeNext);
    case QIDResponseCode::VerificationFailure:
        return indexOfVerdict(kOutcomeFail);
    case QIDResponseCode::NetworkFailure:
        return taskConfig().indexFor(kOutcomeFail);
    case QIDResponseCode::Interrupted:
        addToTrail(context, response.retCodeSub.value_or(QString()));
        return taskConfig().indexFor(kOutcomeBack);
    case QIDResponseCode::InternalError:
        break;
    }
    addToTrail(context, response.retCodeSub.value_or(QString()));
    return taskConfig().indexFor(kOutcomeError);
}

qint64 KSVNativeTask::indexOfVerdict(const QString& outcome) const {
    // A delegated session that the server has not judged has failed.
    return delegateValidate()
               ? nextIndexFromServer_.get().value_or(taskConfig().indexFor(kOutcomeFail))
               : taskConfig().indexFor(outcome);
}

void KSVNativeTask::applyOutputRules(KSVTesselContext& context, const QVariantMap& extInfo) const {
    for (const QVariant& element :
         context.getOutputParamForTask(context.getCurrentTaskIndex(), kOutcomeNext)) {
        const QVariantMap rule = element.toMap();
        // One key serves both sides: a rule with the value "token" copies extInfo["token"] to the
        // context's "token". A rule without such text is skipped.
        if (const auto key = textValue(rule.value("value"_L1))) {
            context.addWithKey(*key, extInfo.value(*key), rule.value("pipeType"_L1).toString());
        }
    }
}

void KSVNativeTask::sendRPCandProcessResponseWithNextIndex(const Context& context, qint64 index) {
    // Runs after the reply has been applied to the run, so these outputs go on top. A failed call
    // gives -2, which ends the run.
    const auto follow = [this](bool success, const std::shared_ptr<KSVNextResponse>& reply) {
        if (const Context running = this->context(); running && success) {
            // Here the first entry has the last word.
            running->addServerOutputs(reply->firstEntry().outputs());
        }
        finish(success ? reply->nextIndex : kAbandonedIndex);
    };
    KSVTesselFoundation::sharedInstance().promisedRPCWithRequest(
        KSVTesselFoundation::buildRequestWithNextindex(context, index),
        context->currentViewController(), weakly(this, follow));
}

void KSVNativeTask::handleValidateRequest(const QidValidateRequest& request,
                                          QidValidateCompletion onCompletion) {
    const Context running = context();
    const auto bytes = request.pbSerialize();
    // Answered with failure at once, before the context is changed or a request is built.
    if (!running || running->isCleared() || !bytes) {
        return onCompletion(false, std::nullopt, std::nullopt);
    }
    running->addToArgumentsWithKey(u"validateRequest"_s, QString::fromLatin1(encodeBase64(*bytes)));
    addToTrail(*running, sub_code::kValidationDelegated);

    KSVTesselFoundation::sharedInstance().sendRPCWithRequest(
        KSVTesselFoundation::buildRequestWithNextindex(running,
                                                       taskConfig().indexFor(kOutcomeValidate)),
        [task = weak_from_this(), onCompletion](bool success, const auto& reply) {
            // Stored before the session gets its answer, since its result may follow and needs the
            // index. A failed request clears an earlier index, say 7, so that the fail rule
            // applies. The session is answered even when the task is gone.
            if (const auto self = task.lock()) {
                self->nextIndexFromServer_.set(success ? std::optional(reply->nextIndex)
                                                       : std::nullopt);
            }
            onCompletion(success, reply ? validateResponseIn(*reply) : std::nullopt, std::nullopt);
        });
}

void KSVNativeTask::onStart() const {
    KSVTesselFoundation::sharedInstance().logWithSeedId(
        u"kprodInit"_s, {{u"qidId"_s, qidId_}, {u"prodName"_s, taskConfig().name}});
}

void KSVNativeTask::onFinishWithResp(const QIDResponse& response) const {
    // The code is logged as a decimal number, and a missing sub code as empty text.
    KSVTesselFoundation::sharedInstance().logWithSeedId(
        u"kprodResult"_s,
        {{u"prodName"_s, taskConfig().name},
         {u"prodRetCode"_s, QString::number(static_cast<unsigned>(response.code))},
         {u"prodSubRetCode"_s, response.retCodeSub.value_or(QString())},
         {u"qidId"_s, qidId_}});
}

} // namespace kestova
