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

std::optional<FileCamera::File> FileCamera::File::open(const QString& path, QString* error) {
    const auto reader = ClipReader::open(path, error);
    if (!reader) {
        return std::nullopt;
    }
    return File{QFileInfo(path).absoluteFilePath(), reader->size()};
}

bool FileCamera::isUsable() const {
    return QFileInfo(file_->get().path).isReadable();
}

Feed FileCamera::start(QSize size, FrameSink sink) {
    const auto loop = std::make_shared<ClipLoop>(file_->get().path);
    return tickAtFrameRate([file = file_, loop, size, sink] {
        if (const QString path = file->get().path; path != loop->path()) {
            *loop = ClipLoop(path);
        }
        if (QImage image = loop->nextFrame(size); !image.isNull()) {
            sink({std::move(image)});
        }
    });
}

} // namespace kestova
