#include "document/monitor_manager.h"

#include "document/config/upload_settings.h"
#include "platform/devices/frames.h"

#include <algorithm>
#include <limits>

namespace kestova {

OstraKDocMonitorManager::OstraKDocMonitorManager(const OstraKDocProtocolModel& protocol)
    : config_(protocol.ioscfg) {
    monitorDocService_->setUploadConfig(docUploadConfig(protocol), std::nullopt);
}

void OstraKDocMonitorManager::monitorImage(const QImage& image, const QRect& picture) {
    const bool isDue = !lastCacheTime_ || Clock::since(*lastCacheTime_).count() >
                                              config_.monitorCaptureInterval.value_or(0);
    if (!config_.uploadsMonitorPictures() || !isDue) {
        return;
    }
    lastCacheTime_ = Clock::now();
    // A scan keeps its first frame in addition to the maximum; a photograph does not.
    const qint64 maximum =
        std::min<qint64>(config_.monitorMaxFrameCount.value_or(0), std::numeric_limits<int>::max());
    saveMonitorImage(image, picture, maximum + 1);
}

void OstraKDocMonitorManager::saveMonitorImage(const QImage& image, const QRect& picture,
                                               qint64 limit) const {
    if (image.isNull()) {
        return;
    }
    imgMonitorQueue_.async([service = monitorDocService_, image, picture, limit] {
        if (service->monitorCount() < limit) {
            runFrameWork(
                [&] { service->addMonitorImage(picture.isEmpty() ? image : image.copy(picture)); });
        }
    });
}

} // namespace kestova
