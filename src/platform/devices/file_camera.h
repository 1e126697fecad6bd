#pragma once

#include "platform/devices/camera_device.h"
#include "platform/devices/clip_reader.h"

#include <QString>

#include <memory>

namespace kestova {

/// Plays a clip or a picture over and over, one frame for each tick of a camera. Frames of a clip
/// with another rate are repeated or left out, so that it keeps its speed.
class ClipLoop {
public:
    explicit ClipLoop(QString path) : path_(std::move(path)) {}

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
    /// Null, with the reason in `error`, when the file cannot be played.
    static std::shared_ptr<FileCamera> open(CameraPosition position, const QString& path,
                                            QString* error);

    FileCamera(CameraPosition position, QString path, QSize size);

    CameraPosition position() const override { return position_; }
    QList<QSize> stillSizes() const override { return {size_}; }
    bool isUsable() const override;
    Feed start(QSize size, FrameSink sink) override;

private:
    CameraPosition position_;
    QString path_;
    QSize size_;
};

} // namespace kestova
