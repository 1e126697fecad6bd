#include "core/log/monitor_common_data.h"

#include "core/log/time_formats.h"
#include "platform/runtime/literals.h"

namespace kestova {

CommonLogFields::CommonLogFields() : token_(makeMonitorToken()), serviceLevel_(kLogValueNone) {}

void CommonLogFields::resetValue() {
    token_.set(makeMonitorToken());
    index_ = 0;
}

QVariantMap CommonLogFields::getBase64CommonMonitorData() const {
    // Linux gives an application no identifier of the device that is scoped to its vendor.
    return {{u"deviceMac"_s, u""_s}, {u"serviceLevel"_s, serviceLevel()}};
}

QVariantMap CommonLogFields::getCommonMonitorData() const {
    return {{u"logModelVersion"_s, u"V1.0"_s},
            {u"logPlanId"_s, u"KESTOVA_LOGPLAN_WALLEXCLOUD_V1"_s}};
}

KestovaMonitorCommonData& KestovaMonitorCommonData::getInstance() {
    return immortal<KestovaMonitorCommonData>();
}

} // namespace kestova
