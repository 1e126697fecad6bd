#pragma once

#include "platform/devices/camera_device.h"
#include "platform/devices/clip_reader.h"
#include "platform/runtime/lifetime.h"

#include <QString>

#include <memory>
#include <optional>

namespace kestova {

/// Plays a clip or a picture over and over, one frame for each tick of a camera. Frames of a clip
/// with another rate are repeated or left out, so that it keeps its speed.
class ClipLoop {
public:
    explicit ClipLoop(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }

    /// Null when the file cannot be read.
    QImage nextFrame(QSize size);

private:
    QImage read();

    QString path_;
    std::unique_ptr<ClipReader> reader_;
    QImage frame_;
    double framesDue_ = 1;
};

/// A camera that plays a file, from its beginning at every start. It has no controls.
class FileCamera : public CameraDevice {
public:
    struct File {
        QString path;
        QSize size;

        /// Absent, with the reason in `error`, when the file cannot be played.
        static std::optional<File> open(const QString& path, QString* error);
    };

    explicit FileCamera(CameraPosition position) : position_(position) {}

    /// A running feed goes over to another file with its next frame.
    void setFile(File file) { file_->set(std::move(file)); }

    CameraPosition position() const override { return position_; }
    QList<QSize> stillSizes() const override { return {file_->get().size}; }
    bool isUsable() const override;
    Feed start(QSize size, FrameSink sink) override;

private:
    CameraPosition position_;
    const std::shared_ptr<Guarded<File>> file_ = std::make_shared<Guarded<File>>();
};

} // namespace kestova
