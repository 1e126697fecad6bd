#pragma once

#include "orchestration/flow/context.h"
#include "orchestration/flow/foundation.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/literals.h"
#include "web/handlers/call.h"

namespace kestova {

// What the handlers of page actions have in common.

inline QString actionOf(const QVariantMap& data) {
    return textMember(data, "action"_L1);
}

/// The business configuration of a run that a page starts: its own dictionary, or JSON text of one,
/// with the page as the view controller.
inline QVariantMap bizConfigOfPage(const QVariant& given, const QVariantMap& context) {
    const auto text = textValue(given);
    QVariantMap config =
        (text ? parseJsonObject(text->toUtf8()) : dictionaryValue(given)).value_or(QVariantMap());
    config.insert(kKSVCurrentViewControllerKey, context.value(kKSVViewControllerKey));
    // It would choose the folder that pages may read.
    config.remove(kKSVH5OfflinePackage);
    return config;
}

inline void logForPage(const QVariantMap& data) {
    KSVTesselFoundation::sharedInstance().logWithSeedId(textMember(data, "logSeedID"_L1),
                                                        data.value("logMessage"_L1).toMap());
}

inline void showAlertForPage(const QVariantMap& data, const QVariantMap& context,
                             const JsApiCallback& callback) {
    KSVTesselFoundation::AlertWithTitle(
        textMember(data, "title"_L1), textMember(data, "message"_L1),
        textMember(data, "positive"_L1), textMember(data, "negative"_L1), callingPage(context),
        [callback](bool positive) {
            callback(QVariantMap{{u"positive"_s, positive}});
        });
}

inline KSVTesselFoundation::NextCompletion nextReplyTo(const JsApiCallback& callback) {
    return [callback](bool success, const std::shared_ptr<KSVNextResponse>& reply) {
        callback(QVariantMap{{u"nextResponse"_s, reply ? reply->toDict() : QVariantMap()},
                             {u"success"_s, success}});
    };
}

} // namespace kestova
