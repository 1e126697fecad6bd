/*
 * Applies the fallbacks when a value is read, so the stored values stay as the host set them.
 */
#include "core/settings/device_info.h"

#include "core/settings/dfp_manager.h"

#include <algorithm>

namespace kestova {

NVXDeviceInfo& NVXDeviceInfo::getInstance() {
    return immortal<NVXDeviceInfo>();
}

qint64 NVXDeviceInfo::languageCode() const {
    return std::max(langCode_.get(), kDefaultLanguageCode);
}

QString NVXDeviceInfo::languageName() const {
    return langName_.get().value_or(kDefaultLanguageName);
}

QString NVXDeviceInfo::wxdidToken() const {
    // One copy serves test and use, so a concurrent reset cannot fall between them.
    const auto token = deviceToken_.get();
    return token ? *token : KSVDFPManager().getDFP();
}

} // namespace kestova
