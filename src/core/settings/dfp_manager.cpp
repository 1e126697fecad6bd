/*
 * Reads the device fingerprint from the keychain, or makes and stores one on first use.
 */
#include "core/settings/dfp_manager.h"

#include "platform/runtime/literals.h"
#include "platform/runtime/system_info.h"
#include "platform/storage/keychain.h"

#include <mutex>

namespace kestova {
namespace {

constexpr QLatin1StringView kService{"ksv-device-fingerprint-service"};
// Stored items are found by this spelling.
constexpr QLatin1StringView kAccount{"ksv-device-fingerprint-accout"};

constinit std::mutex fingerprintMutex;

} // namespace

QString KSVDFPManager::getDFP() const {
    // Held across read and write; otherwise two first callers could each make a fingerprint and
    // one would return a value that was then overwritten.
    const std::lock_guard lock(fingerprintMutex);
    QString fingerprint = Keychain::password(kService, kAccount).value_or(QString());
    // An empty stored item counts as missing and is replaced.
    if (fingerprint.isEmpty()) {
        fingerprint = "KSV"_L1 + makeUuid().remove(u'-');
        Keychain::setPassword(kService, kAccount, fingerprint);
    }
    return fingerprint;
}

} // namespace kestova
