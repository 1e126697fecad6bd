#pragma once

#include <QImage>
#include <QString>

#include <memory>

namespace kestova {

/// Decodes the frames of a video clip. A still picture is a clip of one frame. One thread at a
/// time.
class ClipReader {
public:
    /// Null, with the reason in `error`, unless `path` is a local file with at least one frame.
    static std::unique_ptr<ClipReader> open(const QString& path, QString* error = nullptr);

    ~ClipReader();

    /// Upright, as the file's rotation says, and in QImage::Format_RGB32. Null at the end; a clip
    /// that breaks off ends there.
    QImage nextFrame();

    /// That of the first frame.
    QSize size() const { return size_; }

    /// 0 for a still picture, and for a clip that does not tell.
    double framesPerSecond() const;

    bool isStill() const { return !decoder_; }

private:
    class Decoder;

    ClipReader(QImage first, std::unique_ptr<Decoder> decoder);

    QSize size_;
    QImage first_;
    std::unique_ptr<Decoder> decoder_;
};

} // namespace kestova
