#pragma once

#include "document/config/protocol_model.h"
#include "engine_service/document/doc_service.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/threads/queues.h"

#include <QImage>

#include <memory>
#include <optional>

namespace kestova {

/// Keeps a few of a session's frames, which show the server how the capture went.
class OstraKDocMonitorManager {
public:
    explicit OstraKDocMonitorManager(const OstraKDocProtocolModel& protocol);

    /// Holds the pictures and builds their blob. It has no engine, and is never null.
    const std::shared_ptr<LynraDocService>& monitorDocService() const { return monitorDocService_; }
    bool hasMonitor() const { return monitorDocService_->monitorCount() > 0; }

    /// Considers a frame of a scan, on the camera's queue. It is kept when the protocol asks for
    /// pictures and its interval has passed.
    void monitorImage(const QImage& image, const QRect& picture);

    /// Adds the picture in the background, unless `limit` are held by then. Any thread. Of a frame
    /// on which the camera's picture lies as a band, only `picture` is kept; an empty one keeps
    /// all.
    void saveMonitorImage(const QImage& image, const QRect& picture, qint64 limit) const;

private:
    const KSVPortocolIoscfg config_;
    const SerialQueue imgMonitorQueue_{"imgMonitorQueue"};
    const std::shared_ptr<LynraDocService> monitorDocService_ = std::make_shared<LynraDocService>();
    std::optional<Clock::TimePoint> lastCacheTime_;
};

} // namespace kestova
