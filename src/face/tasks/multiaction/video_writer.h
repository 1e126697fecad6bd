#pragma once

#include "platform/devices/camera_device.h"
#include "platform/devices/movie_writer.h"
#include "platform/runtime/threads/work.h"

#include <QImage>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <optional>

namespace kestova {

inline constexpr QLatin1StringView kQuickTimeMovieFileType{"mov"};

// The output settings that a movie can be given. The codec is always H.264.
inline constexpr QLatin1StringView kVideoWidthKey{"width"};
inline constexpr QLatin1StringView kVideoHeightKey{"height"};

/// Describes a movie file.
struct NVXLynraRuxVideo {
    QString filePath;
    int width = 0;
    int height = 0;
    int size = 0;
    int bitrate = 0;
    int fps = 0;
    int duration = 0;
    QString fileid;
};

/// The liveness movie, and the lists that tell the server what its frames are. Frame n plays at
/// n/30 s, whenever it was taken. Safe on any thread.
class KSVVideoWriter {
public:
    KSVVideoWriter(QString movieURL, QSize size)
        : movieURL_(std::move(movieURL)), videoSize_(size) {}

    /// Starts the movie, at the writer's own size unless the settings give one.
    bool initializeMovieWithOutputSettings(const std::optional<QVariantMap>& settings,
                                           const QString& withFileType);
    /// Whether the movie has been started and not yet ended.
    bool isReadyForMediaData() const;

    // False for a frame that the movie refuses.
    bool addImage(const QImage& image);
    bool addFrame(const CameraFrame& frame) { return addImage(frame.image); }

    void addMeta(const QVariantMap& meta, const QString& withSequence);
    void addErrorSequence(const QString& sequence);

    // The lists outlast the movie. The first two have an entry for each of its frames.
    QVariantList frameAllMeta() const;
    QStringList frameSequence() const;
    QStringList errorFrameSequence() const;

    /// Completes the file and calls `block`, both on a background thread. Without a movie to
    /// complete it calls `block` at once.
    void finishWithBlock(Work block);
    void finish();
    /// Deletes a movie that is still being written.
    void abort() { takeMovie(); }

private:
    std::shared_ptr<MovieWriter> takeMovie();

    const QString movieURL_;
    const QSize videoSize_;

    mutable std::mutex mutex_;
    std::unique_ptr<MovieWriter> movie_;
    QVariantList frameAllMeta_;
    QStringList frameSequence_;
    QStringList errorFrameSequence_;
};

} // namespace kestova
