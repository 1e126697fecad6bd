#include "core/util/utils.h"

#include "core/crypto/crypto_manager.h"
#include "core/settings/device_info.h"
#include "platform/devices/cameras.h"
#include "platform/runtime/codecs/base64.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/system_info.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/runtime/values.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"
#include "platform/storage/strings_table.h"
#include "platform/ui/images.h"

#include <QCryptographicHash>

#include <algorithm>
#include <filesystem>

namespace kestova {
namespace {

constexpr qint64 kIndonesianLanguageCode = 6;

constexpr std::pair<qint64, QStringView> kTableByLanguageCode[] = {
    {2, u"zh-Hant"}, {5, u"en-PH"}, {7, u"en-MY"}, {8, u"en-IN"}, {9, u"hi-IN"}, {10, u"th-TH"},
};

constexpr std::pair<QStringView, QStringView> kTableByPreferredLanguage[] = {
    {u"id-CN", u"id"},    {u"zh-Hans-CN", u"zh-Hans"}, {u"zh-Hant-CN", u"zh-Hant"},
    {u"en-PH", u"en-PH"}, {u"en-CN", u"en"},
};

constexpr QStringView kDefaultTable = u"zh-Hans";

QStringView stringsTableName() {
    const qint64 languageCode = NVXDeviceInfo::getInstance().languageCode();
    const QString preferred = preferredLanguages().first();
    if (languageCode == kIndonesianLanguageCode) {
        return preferred.section(u'-', 0, 0) == "id"_L1 ? u"id" : u"en";
    }
    for (const auto& [code, table] : kTableByLanguageCode) {
        if (code == languageCode) {
            return table;
        }
    }
    for (const auto& [language, table] : kTableByPreferredLanguage) {
        if (language == preferred) {
            return table;
        }
    }
    return kDefaultTable;
}

std::filesystem::space_info diskSpace() {
    std::error_code error;
    const auto space = std::filesystem::space("/var", error);
    return error ? std::filesystem::space_info{} : space;
}

} // namespace

void NVXUtils::NVXMainThread(const Work& block) {
    runOnMain(block);
}

QString NVXUtils::MD5WithData(const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

std::optional<QVariant> NVXUtils::dictionaryWithJsonString(const std::optional<QString>& json) {
    return json ? parseJson(json->toUtf8()) : std::nullopt;
}

QString NVXUtils::convertToJSONString(const QVariant& object) {
    const bool isContainer = dictionaryValue(object) || listValue(object);
    return isContainer ? QString::fromUtf8(toJson(object).value_or(QByteArray())) : QString();
}

QString NVXUtils::localizedStringForKey(const QString& key) {
    return key.contains(u':') ? localizedStringForKey(key, key.section(u':', 0, 0)) : QString();
}

QString NVXUtils::localizedStringForKey(const QString& key, const QString& inBundle) {
    const auto bundle = MainBundle::findBundle(inBundle);
    return bundle ? localizedString(*bundle, stringsTableName().toString(), key)
                  : key.section(u':', 1, 1);
}

QString NVXUtils::currentLanguage() {
    return NVXDeviceInfo::getInstance().languageName();
}

qint64 NVXUtils::getTotalDiskSize() {
    return static_cast<qint64>(diskSpace().capacity);
}

qint64 NVXUtils::getAvailableDiskSize() {
    return static_cast<qint64>(diskSpace().available);
}

QString NVXUtils::deviceVersion() {
    return machineModel();
}

QString NVXUtils::osVersion() {
    // The prefix is part of the text that goes to the server, on any system.
    return "iOS "_L1 + systemVersion();
}

QString NVXUtils::appName() {
    return MainBundle::identifier();
}

QString NVXUtils::appVersion() {
    return MainBundle::version();
}

std::shared_ptr<CameraDevice> NVXUtils::cameraWithPosition(CameraPosition position) {
    const CameraDevices devices = cameraDevices();
    const auto found = std::ranges::find(devices, position, &CameraDevice::position);
    return found == devices.end() ? nullptr : *found;
}

QSize NVXUtils::maxResolution(CameraPosition position) {
    const auto camera = cameraWithPosition(position);
    const QList<QSize> sizes = camera ? camera->stillSizes() : QList<QSize>();
    const auto area = [](QSize size) { return qint64(size.width()) * size.height(); };
    return sizes.isEmpty() ? QSize(0, 0) : std::ranges::max(sizes, {}, area);
}

QColor NVXUtils::colorFromString(const QString& text) {
    constexpr qsizetype kRgbLength = 6;
    constexpr qsizetype kArgbLength = 8;

    QString digits = text.trimmed().toUpper();
    for (const QLatin1StringView prefix : {"0X"_L1, "#"_L1}) {
        if (digits.startsWith(prefix)) {
            digits.remove(0, prefix.size());
        }
    }
    if (digits.size() == kRgbLength) {
        digits.prepend("FF"_L1);
    }
    if (digits.size() != kArgbLength) {
        return Qt::transparent;
    }
    const auto channel = [&](qsizetype pair) {
        return std::max(digits.sliced(2 * pair, 2).toInt(nullptr, 16), 0);
    };
    return {channel(1), channel(2), channel(3), channel(0)};
}

QImage NVXUtils::imageFromName(const QString& name, const QString& bundlePath) {
    const auto path = pathInside(bundlePath, name);
    return path ? namedImage(*path) : QImage();
}

bool NVXUtils::checkSig(const QByteArray& data, const QByteArray& sig, const QString& pubkey) {
    const auto key = addPublicKey(pubkey);
    return key && key->verifies(data, sig);
}

std::optional<RsaPublicKey> NVXUtils::addPublicKey(const QString& pubkey) {
    const QByteArray der = decodeBase64Leniently(pubkey.toUtf8());
    return RsaPublicKey::fromPkcs1(CCryptoManager::stripPublicKeyHeader(der).value_or(der));
}

} // namespace kestova
