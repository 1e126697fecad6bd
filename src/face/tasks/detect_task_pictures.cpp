// The pictures that the detect task samples for the monitor upload.

#include "authengine/keys.h"
#include "face/tasks/detect_task.h"
#include "platform/runtime/literals.h"

#include <algorithm>

namespace kestova {

void NVXLynraDetectTask::startImgTimer() {
    const NVXLynraCollect& settings = ruxConfig().coll;
    if (settings.uploadMonitorPic != 1) {
        return;
    }
    const std::chrono::duration<double, std::milli> interval(settings.monitorCaptureInterval);
    imgMonitorTimer_.startRepeating(std::max(delayOfSeconds(interval / 1s), 1ms),
                                    weakly(this, [this] { onImgTimer(); }));
}

void NVXLynraDetectTask::onImgTimer() {
    if (nineShootCache_.size() >= ruxConfig().coll.monitorMaxFrameCount) {
        imgMonitorTimer_.stop();
    } else if (const QImage image = latestImage_.get(); !image.isNull()) {
        nineShootCache_.append(image);
    }
}

void NVXLynraDetectTask::handleAccumulatedFrames() {
    if (nineShootCache_.isEmpty()) {
        return;
    }
    const auto blob = faceBlobManager().dataWithSurveillance(
        std::exchange(nineShootCache_, {}), ruxToken().value_or(QString()), QVariantMap());
    pipeInfo()->set(kMonitorReqDictKey, sideUploadParameters(blob));
}

} // namespace kestova
