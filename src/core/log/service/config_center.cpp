#include "core/log/service/config_center.h"

#include "build_settings.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"
#include "platform/storage/bundle.h"
#include "platform/storage/property_list.h"

namespace kestova {
namespace {

void storeIfPositive(std::atomic<qint64>& setting, qint64 value) {
    if (value > 0) {
        setting = value;
    }
}

} // namespace

KSVLogConfigCenter::KSVLogConfigCenter() : rsaPub_(QString::fromLatin1(build::kLogPublicKey)) {
    const QVariantMap list =
        readPropertyList(MainBundle::resourcePath(u"WxLogLite.bundle/Config.plist"_s))
            .value_or(QVariantMap());
    setEnable(boolValue(list.value(u"enable"_s, getEnable())));
    setStartup(boolValue(list.value(u"startup"_s, getStartup())));
    setBackground(boolValue(list.value(u"background"_s, getBackground())));
    setEncrypt(boolValue(list.value(u"encrypt"_s, getEncrypt())));
    setLogCount(integerValue(list.value(u"logcount"_s)));
    setMemCacheCount(integerValue(list.value(u"memory_cache"_s)));
    storeIfPositive(cacheFileSize_, integerValue(list.value(u"cache_file_size"_s)));
    setFileCount(integerValue(list.value(u"file_count"_s)));
    setRsaPub(textValue(list.value(u"rsa_pub"_s)).value_or(QString()));
}

void KSVLogConfigCenter::setLogCount(qint64 count) {
    storeIfPositive(logcount_, count);
}

void KSVLogConfigCenter::setMemCacheCount(qint64 count) {
    storeIfPositive(memoryCache_, count);
}

void KSVLogConfigCenter::setCacheFileSize(int kibibytes) {
    storeIfPositive(cacheFileSize_, kibibytes * kKibibyte);
}

void KSVLogConfigCenter::setFileCount(qint64 count) {
    storeIfPositive(fileCount_, count);
}

void KSVLogConfigCenter::setRsaPub(const QString& publicKeyText) {
    if (!publicKeyText.isEmpty()) {
        rsaPub_.set(publicKeyText);
    }
}

} // namespace kestova
