/*
 * Maps each way a session can end to a QIDResponse with a code, sub-codes and a reason. Failures
 * found on the client carry fixed texts, refusals carry the server's sub-codes, and capture
 * results and verdicts are translated by codeFor and outcomeOf. Only those last two kinds carry
 * extInfo, merged from the session's map and the result at hand. The functions keep no state, so
 * they can be called in any order.
 */
#include "identity/responses.h"

#include "kestova/identity_keys.h"
#include "platform/runtime/literals.h"

#include <algorithm>

namespace kestova::identity {
namespace {

using enum QIDResponseCode;

constexpr QLatin1StringView kMissingIdSubCode{"K1010"};
constexpr QStringView kMissingIdSubMessage{u"业务参数错误(K1010)"};
constexpr QLatin1StringView kNetworkSubCode{"K5001"};
constexpr QStringView kNetworkSubMessage{u"网络错误(network error)(K5001)"};
// Serves two cases: a verdict with an unknown number and a validate call that failed on the
// network. The response code tells them apart.
constexpr QLatin1StringView kInvalidVerdictReason{"InvalidValidateCode"};

/// The user left or could try again.
constexpr NVXResultType kInterruptions[] = {
    NVXResultType::CameraPermission,
    NVXResultType{101},
    NVXResultType{102},
    NVXResultType::DeviceUnsupported,
    NVXResultType::UserExit,
    NVXResultType::Timeout,
    NVXResultType::NetworkFailure,
    NVXResultType{210},
    NVXResultType{300},
    NVXResultType::Report,
};

// The switch names success and the server's failures; other results are looked up in
// kInterruptions. Timeout has no case, is found once in the list and gives Interrupted, while a
// result in neither place gives InternalError. A new result type therefore counts as an internal
// error until it is listed.
QIDResponseCode codeFor(NVXResultType result) {
    switch (result) {
    case NVXResultType::Success:
        return Success;
    case NVXResultType::ServerRejection:
    case NVXResultType::RetryLimit:
        return VerificationFailure;
    default:
        return std::ranges::count(kInterruptions, result) > 0 ? Interrupted : InternalError;
    }
}

// The cases are qualified because the bare names belong to QIDResponseCode. The two differ: a
// verdict of InternalError means the server's check failed and gives VerificationFailure, while
// Retry gives Interrupted.
std::pair<QIDResponseCode, QString> outcomeOf(QidValidationCode verdict) {
    switch (verdict) {
    case QidValidationCode::Pass:
        return {Success, u"QIDValidationSuccess"_s};
    case QidValidationCode::InternalError:
        return {VerificationFailure, u"QIDInternalError"_s};
    case QidValidationCode::Fail:
        return {VerificationFailure, u"QIDValidationFail"_s};
    case QidValidationCode::Retry:
        return {Interrupted, u"QIDValidationRetry"_s};
    // The verdict is cast from a plain number, so values without an enumerator do arrive here and
    // must not pass as success.
    default:
        return {VerificationFailure, kInvalidVerdictReason};
    }
}

// Shared by a refused init and a bad signature, which differ only in their reason; extInfo stays
// unset.
QIDResponse refusal(const QidInitResponse& reply, const QString& reason) {
    return {.code = VerificationFailure,
            .retCodeSub = reply.retCodeSub,
            .retMessageSub = reply.retMessageSub,
            .reason = reason};
}

} // namespace

QIDResponse emptyIdResponse() {
    return {.code = VerificationFailure,
            .retCodeSub = kMissingIdSubCode,
            .retMessageSub = kMissingIdSubMessage.toString(),
            .reason = u"QidIDisEmpty"_s};
}

QIDResponse busyResponse() {
    // No message is set here, unlike in validateNetworkFailureResponse, which sets an empty one.
    return {.code = VerificationFailure, .retCodeSub = u""_s, .reason = u"QidisBusy"_s};
}

QIDResponse missingDelegateResponse() {
    return {.code = VerificationFailure, .retCodeSub = u""_s, .reason = u"NoValidateDelegate"_s};
}

QIDResponse initNetworkFailureResponse() {
    return {.code = NetworkFailure,
            .retCodeSub = kNetworkSubCode,
            .retMessageSub = kNetworkSubMessage.toString(),
            .reason = u"InitNetworkFail"_s};
}

QIDResponse initRefusedResponse(const QidInitResponse& reply) {
    return refusal(reply, u"InitFail"_s);
}

QIDResponse badSignatureResponse(const QidInitResponse& reply) {
    return refusal(reply, u"PubKeyFail"_s);
}

QIDResponse captureResponse(const NVXResponse& result, const QVariantMap& extInfo) {
    QVariantMap ext{{kQIDActionKey, qToUnderlying(result.resultType)}};
    // The session's entries go in second, so a kQIDActionKey already in extInfo replaces the
    // result type set above.
    ext.insert(extInfo);
    const QIDResponseCode code = codeFor(result.resultType);
    return {.code = code,
            .retCodeSub = result.retCodeSub,
            .retMessageSub = result.retMessageSub,
            .reason = code == Success ? u"Success"_s : result.failReason,
            .extInfo = ext};
}

QIDResponse validateNetworkFailureResponse() {
    return {.code = NetworkFailure,
            .retCodeSub = u""_s,
            .retMessageSub = u""_s,
            .reason = kInvalidVerdictReason};
}

// extInfo is taken by value, so laying the reply's parameters over it leaves the session's own map
// unchanged.
QIDResponse verdictResponse(const QidValidateResponse& reply, QVariantMap extInfo) {
    extInfo.insert(reply.extParams);
    const auto [code, reason] = outcomeOf(reply.validationRetCode);
    return {.code = code,
            .retCodeSub = reply.retCodeSub,
            .retMessageSub = reply.retMessageSub,
            .reason = reason,
            .extInfo = extInfo};
}

} // namespace kestova::identity
