#include "web/handlers/shared_data_manager.h"

#include "platform/runtime/lifetime.h"
#include "platform/storage/user_defaults.h"

namespace kestova {
namespace {

/// Keeps pages away from the SDK's own user defaults.
constexpr QLatin1StringView kKeyPrefix{"KSV_"};

} // namespace

const KSVSharedDataManager& KSVSharedDataManager::sharedInstance() {
    return immortal<KSVSharedDataManager>();
}

void KSVSharedDataManager::setObjectFromDictionary(const QVariantMap& pairs) const {
    for (const auto& [key, value] : pairs.asKeyValueRange()) {
        if (value.isNull()) {
            UserDefaults::remove(kKeyPrefix + key);
        } else {
            UserDefaults::setValue(kKeyPrefix + key, value);
        }
    }
}

QVariantMap KSVSharedDataManager::getObjectForKey(const QStringList& keys) const {
    QVariantMap pairs;
    for (const QString& key : keys) {
        if (const QVariant value = UserDefaults::value(kKeyPrefix + key); value.isValid()) {
            pairs.insert(key, value);
        }
    }
    return pairs;
}

void KSVSharedDataManager::removeObjectForKey(const QStringList& keys) const {
    for (const QString& key : keys) {
        UserDefaults::remove(kKeyPrefix + key);
    }
}

} // namespace kestova
