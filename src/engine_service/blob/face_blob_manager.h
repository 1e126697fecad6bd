#pragma once

#include "engine_service/blob/blob_manager.h"
#include "engine_service/face/face_records.h"

#include <QVariantMap>

namespace kestova {

/// Builds the encrypted blobs of one face capture. Each is absent when it cannot be made.
class FaceBlobManager : public BlobManager {
public:
    using BlobManager::BlobManager;

    /// The best frame, then the liveness movie and its side file where their paths are given. A
    /// file that cannot be read goes in empty. `withType` is kNormalUpload or kAsyncUpload.
    std::optional<QByteArray> generateBlob(const LynraFaceFrame& frame,
                                           const std::optional<QString>& withVideo,
                                           const std::optional<QString>& withExif,
                                           const QVariantMap& withAlgoResultInfo,
                                           const QString& withType,
                                           const QVariantMap& withExtInfo) const;

    std::optional<QByteArray> generateBlob(const LynraFaceFrame& frame,
                                           const QVariantMap& withAlgoResultInfo,
                                           const QString& withType,
                                           const QVariantMap& withExtInfo) const;

    /// The monitor blob of pictures taken during the capture.
    std::optional<QByteArray> dataWithSurveillance(
        const QList<QImage>& images, const QString& ruxToken,
        const std::optional<QVariantMap>& extraInfo) const;

    LynraBlobElem generateFaceBlobElement(const LynraFaceFrame& frame) const;
};

} // namespace kestova
