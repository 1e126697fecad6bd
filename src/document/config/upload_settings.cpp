#include "document/config/upload_settings.h"

#include "core/settings/mutable_setting.h"
#include "document/camera_picture.h"
#include "platform/runtime/values.h"

namespace kestova {

LynraUploadConfig docUploadConfig(const OstraKDocProtocolModel& protocol, const QRectF& roi,
                                  const QRectF& picture) {
    const KSVPortocolIoscfg& config = protocol.ioscfg;
    const auto& settings = KestovaMutableSetting::getInstance();
    return {.pubKey = config.env.value_or(0) != 0 ? settings.testPubKey() : settings.onlinePubKey(),
            .upload_compress_rate = formatFixed(config.ratio.value_or(0)),
            .desiredWidth = kDocFrameSize.width(),
            .roi = roi,
            .picture = picture,
            .ruxToken = protocol.token};
}

} // namespace kestova
