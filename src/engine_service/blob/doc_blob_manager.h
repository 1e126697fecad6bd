#pragma once

#include "engine_service/blob/blob_manager.h"
#include "engine_service/document/doc_records.h"
#include "platform/runtime/lifetime.h"

#include <vector>

namespace kestova {

/// Builds the encrypted blobs of one document capture. Safe on any thread.
class DocBlobManager : public BlobManager {
public:
    using BlobManager::BlobManager;

    /// One element for each frame, cropped to the settings' region with a margin. Absent without
    /// frames, and when the blob cannot be made.
    std::optional<QByteArray> generateBlobWithInfo(const std::vector<LynraDocFrame>& frames) const;

    void addMonitorImage(const QImage& image);
    qint64 monitorCount() const;
    void clearMonitor();

    /// Absent without monitor pictures. They stay until they are cleared.
    std::optional<QByteArray> generateMonitorBlob() const;

private:
    LynraBlobElem documentElement(const LynraDocFrame& frame, int index) const;

    Guarded<std::vector<LynraBlobElem>> monitorArray_;
};

} // namespace kestova
