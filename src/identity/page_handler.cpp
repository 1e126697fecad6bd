/*
 * Answers calls from a page's script, choosing between client information, a verification and an
 * error code. The information and the error are answered before handler returns; a verification is
 * passed to the shared identity manager, whose response is reshaped into the map the page
 * receives.
 */
#include "kestova/identity_manager.h"
#include "kestova/identity_page_handler.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kCodeKey{"code"};
constexpr QLatin1StringView kVerifyCodeKey{"verifyCode"};
constexpr QLatin1StringView kUnknownCallCode{"2000"};

} // namespace

void QidJSApiHandler::handler(const QVariantMap& data, const QVariantMap& contextInfo,
                              const Callback& callback) const {
    // This test comes first, so a call with both this action and a verifyType gets the information
    // and starts no verification.
    if (textValue(data.value(u"action"_s)) == "getBioInfo"_L1) {
        callback({{u"actionResult"_s, KestovaIdentityManager::getMetaInfo()}});
    } else if (data.contains(u"verifyType"_s)) {
        // A missing verifyId becomes an empty id and is still passed on, leaving the manager to
        // respond to it.
        const QString qidId = textValue(data.value(u"verifyId"_s)).value_or(QString());
        startStandardVerifywithQidID(qidId, contextInfo, callback);
    } else {
        callback({{kCodeKey, kUnknownCallCode}});
    }
}

void QidJSApiHandler::startStandardVerifywithQidID(const QString& qidId, const QVariantMap& pramas,
                                                   const Callback& callback) {
    // The callback is captured by copy, so it does not depend on the caller's reference when the
    // response comes.
    KestovaIdentityManager::sharedInstance().verifyWith(
        qidId, pramas, [callback](const QIDResponse& response) {
            const QVariantMap extInfo = response.extInfo.value_or(QVariantMap());
            // The code is sent as decimal text, the same form as kUnknownCallCode. verifyCode is
            // lifted out of extInfo to the top level and is empty text when extInfo lacks it.
            callback({{u"extInfo"_s, extInfo},
                      {kCodeKey, QString::number(qToUnderlying(response.code))},
                      {kVerifyCodeKey, extInfo.value(kVerifyCodeKey, u""_s)}});
        });
}

} // namespace kestova
