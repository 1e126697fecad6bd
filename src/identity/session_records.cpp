/*
 * Writes the monitor records for the steps of an identity session, from start to final result.
 * Each function turns its arguments into a map of details and passes it with a seed id to the
 * session's QidRemoteLog. Small helpers decide how missing values look, so that a field is logged
 * with a placeholder instead of vanishing. Nothing is remembered between calls; elapsed times and
 * retry counts come from the caller.
 */
#include "identity/session_records.h"

#include "authengine/auth_engine.h"
#include "authengine/keys.h"
#include "core/log/monitor_common_data.h"
#include "core/util/utils.h"
#include "kestova/identity_manager.h"
#include "platform/devices/display.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/system_info.h"

#include <QThread>
#include <QUrl>

namespace kestova::identity {
namespace {

// Passes 0 as param3, which suits records without a count; recordValidateResponse bypasses this
// helper to pass its retry count.
void write(const QidRemoteLog& log, const QString& seed,
           const std::optional<QVariantMap>& details = std::nullopt) {
    log.addMonitorLogWithParam3(0, details, seed);
}

/// Whatever a URL may hold stays as it is.
QString escaped(const QString& text) {
    // Letters, digits, "-", ".", "_", "~" and the listed signs stay; the rest is encoded as UTF-8
    // bytes, so "a b%" becomes "a%20b%25". The result is pure ASCII, which is why fromLatin1
    // suffices.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!$&'()*+,/:;=?@"));
}

QString messageOrNone(const std::optional<QString>& message) {
    // An empty message counts as none here, whereas valueOrNone keeps an empty string as it is.
    return message && !message->isEmpty() ? escaped(*message) : kLogValueNone;
}

template <class T>
QVariant valueOrNone(const std::optional<T>& value) {
    return value ? QVariant(*value) : QVariant(kLogValueNone);
}

template <class Code>
QVariant codeOrNone(Code code) {
    // Code{} is the enumerator or number 0, taken to mean that no code was set: QidInitCode::None
    // gives the placeholder, Accepted gives 100.
    return code == Code{} ? QVariant(kLogValueNone) : QVariant(qToUnderlying(code));
}

QString flagText(bool flag) {
    return flag ? u"true"_s : u"false"_s;
}

QString codeOf(const std::optional<KSVException>& exception) {
    return exception ? exception->code : u""_s;
}

QString resolutionOf(CameraPosition position) {
    const QSize size = NVXUtils::maxResolution(position);
    // QSize is empty when either side is zero or less, so a camera without a usable size gives
    // empty text, and 1920 by 1080 gives "1920*1080".
    return size.isEmpty() ? u""_s : u"%1*%2"_s.arg(size.width()).arg(size.height());
}

// The values are read at the time of the call, so brightness and free storage describe the moment
// the session starts.
QVariantMap deviceFacts() {
    return {{u"bioMetaInfo"_s, NVXAuthEngine::getBioMetaInfo()},
            {u"deviceModel"_s, NVXUtils::deviceVersion()},
            {u"osVersion"_s, NVXUtils::osVersion()},
            {u"osType"_s, u"ios"_s},
            {u"brightness"_s, screenBrightness()},
            {u"memory"_s, physicalMemoryBytes()},
            {u"totalStorage"_s, NVXUtils::getTotalDiskSize()},
            {u"availableStorage"_s, NVXUtils::getAvailableDiskSize()},
            {u"processorNum"_s, QThread::idealThreadCount()},
            {u"frontCamera"_s, resolutionOf(CameraPosition::Front)},
            {u"backCamera"_s, resolutionOf(CameraPosition::Back)},
            {u"wifimac"_s, kLogValueNone},
            {u"wifiname"_s, kLogValueNone},
            {u"qidVer"_s, KestovaIdentityManager::version()}};
}

void recordRpcError(const QidRemoteLog& log, const QString& action,
                    const std::optional<KSVException>& exception) {
    write(log, u"ktech_rpc_error"_s,
          QVariantMap{{u"action"_s, action}, {u"rpcResultCode"_s, codeOf(exception)}});
}

} // namespace

void recordStart(const QidRemoteLog& log) {
    write(log, u"ktech_enter"_s, QVariantMap{{u"module"_s, u"qid"_s}});
    write(log, u"qidStart"_s, deviceFacts());
    write(log, u"verifyRequest"_s);
}

void recordInitRequest(const QidRemoteLog& log) {
    write(log, u"initProdRequest"_s);
}

void recordInitResponse(const QidRemoteLog& log, bool success,
                        const std::optional<QidInitResponse>& response,
                        const std::optional<KSVException>& exception,
                        std::chrono::milliseconds elapsed) {
    // A missing reply is treated as code None, which logs the placeholder as retCode and "false"
    // as result.
    const QidInitCode code = response ? response->retCode : QidInitCode::None;
    QVariantMap details{{u"subMsg"_s, response ? escaped(response->retMessageSub) : kLogValueNone},
                        {u"retCode"_s, codeOrNone(code)},
                        {u"subCode"_s, response ? response->retCodeSub : kLogValueNone},
                        {u"result"_s, flagText(success && code == QidInitCode::Accepted)}};
    if (response) {
        // The parameters are logged twice, nested under serverParam and spread among the details.
        // The spread copy replaces details of the same name set above, such as subCode.
        details.insert(u"serverParam"_s, response->extParams);
        details.insert(response->extParams);
    }
    // Inserted after the server's parameters, so that these two measured on the client cannot be
    // replaced by them.
    details.insert(u"rpcResultCode"_s, codeOf(exception));
    details.insert(u"uploadTime"_s, static_cast<qint64>(elapsed.count()));
    write(log, u"initProdResponse"_s, details);
}

void recordInitError(const QidRemoteLog& log, const std::optional<KSVException>& exception) {
    recordRpcError(log, u"init"_s, exception);
}

void recordAuthRequest(const QidRemoteLog& log) {
    write(log, u"authRequest"_s);
}

void recordAuthResponse(const QidRemoteLog& log, const NVXResponse& response) {
    // A copy, since response is const and the removal below must affect the log alone.
    auto parameters = response.successResult;
    if (parameters) {
        // Keeps the captured data out of the log; the remaining parameters are recorded as
        // serverParam.
        parameters->remove(kQidDataKey);
    }
    write(log, u"authResponse"_s,
          QVariantMap{{u"message"_s, messageOrNone(response.retMessageSub)},
                      {u"result"_s, flagText(response.resultType == NVXResultType::Success)},
                      {u"retCode"_s, valueOrNone(response.retCodeSub)},
                      {u"serverParam"_s, valueOrNone(parameters)}});
}

void recordValidateRequest(const QidRemoteLog& log) {
    write(log, u"validateRequest"_s);
}

void recordValidateResponse(const QidRemoteLog& log, const QidValidateResponse& response,
                            qint64 retryCount) {
    QVariantMap details{{u"result"_s, flagText(true)},
                        {u"retCode"_s, response.productRetCode},
                        {u"subCode"_s, response.retCodeSub},
                        {u"validationRetCode"_s, qToUnderlying(response.validationRetCode)},
                        {u"productRetCode"_s, response.productRetCode}};
    // Without a message the field is left out entirely, unlike in recordInitResponse, where it is
    // always present.
    if (!response.retMessageSub.isEmpty()) {
        details.insert(u"subMsg"_s, escaped(response.retMessageSub));
    }
    // Merged last, so a server parameter replaces a detail of the same name, including
    // validationRetCode.
    details.insert(response.extParams);
    // The retry count takes the place of the 0 that write would pass.
    log.addMonitorLogWithParam3(retryCount, details, u"validateResponse"_s);
}

void recordValidateError(const QidRemoteLog& log, const std::optional<KSVException>& exception) {
    recordRpcError(log, u"validate"_s, exception);
}

void recordVerifyResponse(const QidRemoteLog& log, const QIDResponse& response) {
    write(log, u"verifyResponse"_s,
          QVariantMap{{u"result"_s, flagText(response.code == QIDResponseCode::Success)},
                      {u"message"_s, kLogValueNone},
                      {u"retCode"_s, codeOrNone(response.retCode)},
                      {u"serverParam"_s, valueOrNone(response.extInfo)}});
}

void recordEnd(const QidRemoteLog& log, const QIDResponse& response) {
    // The numbers go in as they are, so 0 is logged as 0 and not as the placeholder that
    // codeOrNone would give. A missing extInfo likewise becomes empty text here, while
    // recordVerifyResponse logs the placeholder.
    write(log, u"finalResult"_s,
          QVariantMap{{u"retCode"_s, qToUnderlying(response.retCode)},
                      {u"result"_s, qToUnderlying(response.retCode)},
                      {u"serverParam"_s, response.extInfo ? QVariant(*response.extInfo) : u""_s},
                      {u"message"_s, messageOrNone(response.retMessageSub)}});
    // Follows the final result, closing the session's records without details of its own.
    write(log, u"clientExit"_s);
}

} // namespace kestova::identity
