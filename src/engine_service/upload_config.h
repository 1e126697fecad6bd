#pragma once

#include <QRectF>
#include <QString>

#include <optional>

namespace kestova {

/// How a blob builder packs its pictures.
struct LynraUploadConfig {
    /// The server key that wraps the blob's AES key.
    std::optional<QString> pubKey;
    /// The JPEG quality from 0 to 1, as decimal text. Absent is the lowest.
    std::optional<QString> upload_compress_rate = QStringLiteral("0.7");
    /// Wider pictures are scaled down to this. Absent or 0 leaves them as they are.
    std::optional<qint64> desiredWidth = 640;
    /// The document's place in the picture, in pixels.
    QRectF roi;
    /// Where the camera's picture lies on the frames, in pixels: nothing from outside it is sent.
    /// Empty when it fills them.
    QRectF picture;
    std::optional<QString> ruxToken;
    /// Whether each picture is encrypted on its own inside the blob.
    bool needAES = false;
};

} // namespace kestova
