#include "web/handlers/data_handlers.h"

#include "core/util/utils.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"
#include "web/handlers/location_manager.h"
#include "web/handlers/shared_data_manager.h"
#include "web/utils.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kDataKey{"data"};

/// Whatever is no text is skipped.
QStringList keysOf(const QVariantMap& data) {
    QStringList keys;
    for (const QVariant& element : listValue(data.value("keys"_L1)).value_or(QVariantList())) {
        if (const auto key = textValue(element)) {
            keys.append(*key);
        }
    }
    return keys;
}

} // namespace

void KSVMD5JsApiHandler::handle(const QVariantMap& data, const QVariantMap&,
                                const JsApiCallback& callback) {
    QVariantMap reply;
    if (const auto text = textValue(data.value(kDataKey))) {
        reply.insert(u"MD5"_s, NVXUtils::MD5WithData(text->toUtf8()).toUpper());
    }
    callback(reply);
}

void KSVGetSharedDataJsApiHandler::handle(const QVariantMap& data, const QVariantMap&,
                                          const JsApiCallback& callback) {
    callback(QVariantMap{
        {kDataKey, KSVSharedDataManager::sharedInstance().getObjectForKey(keysOf(data))}});
}

void KSVSetSharedDataJsApiHandler::handle(const QVariantMap& data, const QVariantMap&,
                                          const JsApiCallback& callback) {
    KSVSharedDataManager::sharedInstance().setObjectFromDictionary(
        dictionaryValue(data.value(kDataKey)).value_or(QVariantMap()));
    callback(QVariantMap());
}

void KSVRemoveSharedDataJsApiHandler::handle(const QVariantMap& data, const QVariantMap&,
                                             const JsApiCallback& callback) {
    KSVSharedDataManager::sharedInstance().removeObjectForKey(keysOf(data));
    callback(QVariantMap());
}

void KSVGetCurrentLocationJsApiHandler::handle(const QVariantMap&, const QVariantMap&,
                                               const JsApiCallback& callback) {
    const auto reply = [callback](const QString& country, LocationError error) {
        callback(QVariantMap{{u"error"_s, static_cast<int>(error)}, {u"country"_s, country}});
    };
    KSVUtils::KSVMainThread(
        [&] { KSVLocationManager::sharedInstance().requestCurrentLocationWithCallback(reply); });
}

} // namespace kestova
