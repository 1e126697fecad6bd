#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace kestova {

/// Encodes pictures as an H.264 movie, at an even rate. One thread at a time.
class MovieWriter {
public:
    /// `container` is FFmpeg's name for the file type, such as "mov". Both sides of `size` must be
    /// even. Null, with the reason in `error`, when the movie cannot be started.
    static std::unique_ptr<MovieWriter> create(const QString& path, const QString& container,
                                               QSize size, int framesPerSecond,
                                               QString* error = nullptr);
    /// Deletes a movie that was not finished.
    ~MovieWriter();

    /// Stretches a picture of another size. False for a null one, and after the finish.
    bool append(const QImage& image);
    /// Completes the file, also without any frame.
    bool finish();

private:
    class Encoder;

    MovieWriter(QString path, std::unique_ptr<Encoder> encoder);

    QString path_;
    std::unique_ptr<Encoder> encoder_;
};

} // namespace kestova
