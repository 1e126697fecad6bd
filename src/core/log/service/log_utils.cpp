#include "core/log/service/log_utils.h"

#include "core/crypto/crypto_manager.h"
#include "core/log/service/log_common_data.h"
#include "core/util/utils.h"
#include "platform/runtime/codecs/base64.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"

#include <initializer_list>
#include <utility>

namespace kestova {
namespace {

constexpr int kFieldCount = 48;

QString plainText(const QVariant& value) {
    const auto text = textOrNumberValue(value);
    return text ? *text : QString::fromUtf8(toJson(value).value_or(QByteArray()));
}

QStringList fieldsOf(const LogItemArray& item, const KSVLogCommonData& device) {
    // By the server's field numbers, which count from 1. All other fields are unused.
    const std::initializer_list<std::pair<int, QString>> used{
        {1, u"D-VM"_s},
        {2, item.time},
        {3, item.appId},
        {4, NVXUtils::appVersion()},
        {5, u"2"_s},
        {6, item.deviceId},
        {8, item.userId},
        {9, u"event"_s},
        {16, item.seedId},
        {17, u"2"_s},
        {18, item.bizType},
        {19, u"c"_s},
        {23, item.parameters},
        {26, item.deviceId},
        {33, u"1000"_s},
        {34, device.getDeviceVersion()},
        {35, NVXUtils::osVersion()},
        {36, device.getNetworkStatus()},
        {37, NVXUtils::appVersion()},
        {39, device.getDeviceLanguage()},
        {41, device.getCPUCoreNum()},
        {43, device.getTotalMem()},
        {44, KSVLogUtils::convertToFormattedString(device.getExtraParameters())},
        {46, device.getDeviceResolution()},
    };
    QStringList fields(kFieldCount, u"-"_s);
    for (const auto& [number, text] : used) {
        fields[number - 1] = text;
    }
    return fields;
}

} // namespace

QString KSVLogUtils::convertToFormattedString(const QVariantMap& dictionary) {
    QStringList entries;
    for (const auto& [key, value] : dictionary.asKeyValueRange()) {
        entries.append(key + u'=' + plainText(value));
    }
    return entries.join(u'^');
}

QString KSVLogUtils::createItemStringFromArray(const QStringList& items) {
    return items.join(u',');
}

QByteArray KSVLogUtils::generateLogItem(const LogItemArray& item, bool encrypted) {
    const auto device = KSVLogCommonData::getInstance();
    QByteArray line = createItemStringFromArray(fieldsOf(item, *device)).toUtf8();
    if (encrypted) {
        const auto cipher = Plinth::CCryptoManager::AESCrypto(line, device->getAesKey(), true);
        line = encodeBase64(cipher.value_or(QByteArray()), Base64Alphabet::WebSafe)
                   .prepend(kEncryptedMark);
    }
    return line.append(kLineEnd);
}

QByteArray KSVLogUtils::decryptLogItem(const QByteArray& text) {
    const auto cipher = decodeBase64(text, Base64Alphabet::WebSafe);
    if (!cipher) {
        return {};
    }
    const QString keyText = KSVLogCommonData::getInstance()->getAesKey();
    const auto line = Plinth::CCryptoManager::AESCrypto(*cipher, keyText, false);
    return line && line->isValidUtf8() ? *line : QByteArray();
}

} // namespace kestova
