#pragma once

#include "engine_service/blob/blob_records.h"
#include "engine_service/upload_config.h"

#include <QImage>

#include <functional>
#include <optional>

namespace kestova {

/// The way in which a picture's pixels lie.
enum class ImageOrientation {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    UpMirrored = 4,
    DownMirrored = 5,
    LeftMirrored = 6,
    RightMirrored = 7,
};

/// A picture and its orientation. A plain QImage converts to an upright one.
struct OrientedImage {
    OrientedImage(QImage image, ImageOrientation way = ImageOrientation::Up)
        : pixels(std::move(image)), orientation(way) {}

    QImage pixels;
    ImageOrientation orientation;
};

/// A picture as an element carries it.
struct ProcessedImage {
    /// A JPEG, encrypted when the settings ask for it. Without a picture, no bytes go in.
    QByteArray bytes;
    QSize sz{0, 0};
};

/// Takes a blob and its wrapped key; either is absent when it could not be made.
using BlobCompletion = std::function<void(const std::optional<QByteArray>& blob,
                                          const std::optional<QByteArray>& key, bool isUTF8)>;

/// What the blob builders share: the upload settings, and an AES key of their own for the blobs of
/// one capture. It never changes, so it is safe on any thread.
class BlobManager {
public:
    explicit BlobManager(LynraUploadConfig config);

    const LynraUploadConfig& config() const { return config_; }

    /// The AES key under the settings' public key; it travels beside every blob.
    std::optional<QByteArray> getKey() const;
    bool isUTF8() const { return false; }

    /// Turns, crops, scales and encodes by the settings. A rectangle without area, or of the
    /// picture's own size, crops nothing.
    ProcessedImage processImage(const OrientedImage& image, const QRectF& roi = {}) const;
    ProcessedImage processImage(const OrientedImage& image, qint64 desiredWidth,
                                double comressRatio, const QRectF& roi) const;

    /// Upright pixels. A mirrored picture is refused, and gives none.
    static QImage rotateImage(const OrientedImage& image);

protected:
    /// A small, coarse picture for a monitor blob.
    LynraBlobElem surveillanceElement(const QImage& image, const QString& type, int index) const;

    /// The blob as protobuf, encrypted as a whole.
    std::optional<QByteArray> seal(LynraMeta meta, LynraBlob blob) const;

private:
    LynraUploadConfig config_;
    QString aesKey_;
};

} // namespace kestova
