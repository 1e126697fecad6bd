#include "platform/devices/file_camera.h"

#include "platform/devices/frames.h"

#include <QFileInfo>

#include <algorithm>

namespace kestova {
namespace {

/// A file that claims an absurd rate must not keep one tick busy for ever.
constexpr double kMaxFramesPerTick = 8;

} // namespace

QImage ClipLoop::nextFrame(QSize size) {
    if (reader_ && reader_->isStill()) {
        return frame_;
    }
    QImage newest = frame_;
    for (; framesDue_ >= 1; --framesDue_) {
        newest = read();
    }
    const double rate = reader_ ? reader_->framesPerSecond() : 0;
    framesDue_ += rate > 0 ? std::min(rate / kCameraFramesPerSecond, kMaxFramesPerTick) : 1;
    frame_ = fitToFrame(newest, size);
    return frame_;
}

QImage ClipLoop::read() {
    if (QImage frame = reader_ ? reader_->nextFrame() : QImage(); !frame.isNull()) {
        return frame;
    }
    reader_ = ClipReader::open(path_);
    return reader_ ? reader_->nextFrame() : QImage();
}

std::shared_ptr<FileCamera> FileCamera::open(CameraPosition position, const QString& path,
                                             QString* error) {
    const auto reader = ClipReader::open(path, error);
    if (!reader) {
        return nullptr;
    }
    return std::make_shared<FileCamera>(position, QFileInfo(path).absoluteFilePath(),
                                        reader->size());
}

FileCamera::FileCamera(CameraPosition position, QString path, QSize size)
    : position_(position), path_(std::move(path)), size_(size) {}

bool FileCamera::isUsable() const {
    return QFileInfo(path_).isReadable();
}

Feed FileCamera::start(QSize size, FrameSink sink) {
    return tickAtFrameRate([loop = std::make_shared<ClipLoop>(path_), size, sink] {
        if (QImage image = loop->nextFrame(size); !image.isNull()) {
            sink({std::move(image)});
        }
    });
}

} // namespace kestova
