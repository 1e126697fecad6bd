/*
 * Prepares the device information and stores the gateway's address, headers and merchant id in the
 * shared settings.
 */
#include "kestova/sdk.h"

#include "core/settings/device_info.h"
#include "core/settings/mutable_setting.h"

namespace kestova {

void KestovaSdk::init() {
    NVXDeviceInfo::getInstance().initDeviceInfo();
}

void KestovaSdk::setGateway(const QString& url, const QVariantMap& headConfig,
                            const QString& merchantId) {
    // The settings are one shared instance, so these values apply to the whole process, not to a
    // single session.
    auto& settings = KestovaMutableSetting::getInstance();
    settings.setGatewayURL(url);
    settings.setHeadConfig(headConfig);
    settings.setMid(merchantId);
}

} // namespace kestova
