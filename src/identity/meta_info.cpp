/*
 * Gathers what the client tells the server about itself: app, device, system, biometric
 * capabilities and the hash of its stored server key. The values are read anew on each call, after
 * the identity classes have been registered.
 */
#include "authengine/auth_engine.h"
#include "core/settings/device_info.h"
#include "core/settings/mutable_setting.h"
#include "core/util/utils.h"
#include "identity/classes.h"
#include "kestova/identity_manager.h"
#include "platform/runtime/literals.h"
#include "platform/storage/user_defaults.h"

namespace kestova {
namespace {

/// Names the server key that this client has stored; empty when that key is gone.
QString storedKeyHash() {
    // The hash counts only while the key itself is stored. If KSVKeyHash remains after
    // KSVC2SPubKey is gone, the result is empty, so no hash is reported for a key the client no
    // longer has.
    const bool hasKey = UserDefaults::value(u"KSVC2SPubKey"_s).isValid();
    return hasKey ? UserDefaults::value(u"KSVKeyHash"_s).toString() : QString();
}

} // namespace

QVariantMap KestovaIdentityManager::getMetaInfo() {
    identity::registerClasses();
    return {{u"wxdidToken"_s, NVXDeviceInfo::getInstance().wxdidToken()},
            {u"appName"_s, NVXUtils::appName()},
            {u"appVersion"_s, NVXUtils::appVersion()},
            {u"deviceType"_s, u"ios"_s},
            {u"deviceModel"_s, NVXUtils::deviceVersion()},
            {u"osVersion"_s, NVXUtils::osVersion()},
            {u"bioMetaInfo"_s, NVXAuthEngine::getBioMetaInfo()},
            {u"keyHash"_s, storedKeyHash()},
            {u"buildVersion"_s, KestovaMutableSetting::getInstance().solvoBuildVersion()}};
}

} // namespace kestova
