#include "core/log/service/log_common_data.h"

#include "build_settings.h"
#include "core/crypto/crypto_manager.h"
#include "core/log/service/config_center.h"
#include "core/log/service/keychain_store.h"
#include "core/log/service/logfile_manager.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/system_info.h"
#include "platform/storage/files.h"
#include "platform/ui/screen_metrics.h"

#include <QNetworkInterface>
#include <QThread>
#include <QTimeZone>

#include <algorithm>

namespace kestova {
namespace {

// Stored lines of earlier launches depend on these.
constexpr int kSaltStart = 3;
constexpr int kSaltLength = 12;
constexpr int kKeyStart = 2;

QString deviceLogIdentifier() {
    QString identifier =
        KSVKeyChainStore::load(KSVLogCommonData::kIdentifierKey).value_or(QString());
    if (identifier.isEmpty()) {
        identifier = BioAuth::CCryptoManager::generateUUID();
        KSVKeyChainStore::save(KSVLogCommonData::kIdentifierKey, identifier);
    }
    return identifier;
}

/// Lets the holder of the log key read files that are taken off the device.
void leaveWrappedKey(const QString& keyText) {
    const QString publicKey = KSVLogConfigCenter::sharedInstance()->getRsaPub();
    if (const auto wrapped = BioAuth::CCryptoManager::RSAEncrypt(keyText.toUtf8(), publicKey)) {
        writeFileAtomically(joinPath(KSVLogfileManager::logFolder(), u"AES_KEY"_s), *wrapped);
    }
}

QString screenResolution() {
    const QSizeF pixels = QSizeF(screenSize()) * screenScale();
    return u"%1*%2"_s.arg(pixels.width()).arg(pixels.height());
}

bool reachesOut(const QNetworkInterface& link) {
    const auto isRouted = [](const QNetworkAddressEntry& entry) { return entry.ip().isGlobal(); };
    return link.flags().testFlag(QNetworkInterface::IsRunning) &&
           std::ranges::any_of(link.addressEntries(), isRouted);
}

} // namespace

KSVLogCommonData::KSVLogCommonData()
    : deviceVersion_(machineModel().replace(u',', u' ')),
      resolution_(screenResolution()),
      deviceLanguage_(preferredLanguages().constFirst()),
      aesKey_(initializeAesKey()),
      proceesorCount_(QString::number(QThread::idealThreadCount())),
      totalMem_(QString::number(physicalMemoryBytes())),
      extraParam_{{u"TimeZone"_s, QString::fromUtf8(QTimeZone::systemTimeZoneId())},
                  {u"brand"_s, u"apple"_s}} {}

QString KSVLogCommonData::initializeAesKey() {
    const QString salt = QString::fromLatin1(build::kLogSalt).mid(kSaltStart, kSaltLength);
    const QString keyText = BioAuth::CCryptoManager::calculateMD5(deviceLogIdentifier() + salt)
                                ->mid(kKeyStart, CCryptoManager::kKeyTextLength);
    leaveWrappedKey(keyText);
    return keyText;
}

QString KSVLogCommonData::getNetworkStatus() const {
    // A log line says "WIFI" for any link whose radio is unknown, and Qt names no radio.
    return std::ranges::any_of(QNetworkInterface::allInterfaces(), reachesOut) ? u"WIFI"_s
                                                                               : u"NO_CONNECTION"_s;
}

} // namespace kestova
