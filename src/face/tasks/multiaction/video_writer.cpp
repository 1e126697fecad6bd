/*
 * Keeps one movie together with the metadata and names of its frames and the names of those that
 * failed. One mutex guards them all, since the camera's queue and the main thread both add to
 * them. The movie pointer doubles as the state: while it is null, pictures are refused, but the
 * lists can still be read and extended.
 */
#include "face/tasks/multiaction/video_writer.h"

#include "platform/runtime/threads/queues.h"
#include "platform/runtime/values.h"

#include <QDebug>

namespace kestova {
namespace {

constexpr int kMovieFramesPerSecond = 30;

} // namespace

bool KSVVideoWriter::initializeMovieWithOutputSettings(const std::optional<QVariantMap>& settings,
                                                       const QString& withFileType) {
    const QVariantMap given = settings.value_or(QVariantMap());
    // Each dimension falls back by itself, so settings with only a width keep the height of
    // videoSize_.
    const QSize size(intValue(given.value(kVideoWidthKey, videoSize_.width())),
                     intValue(given.value(kVideoHeightKey, videoSize_.height())));
    QString error;
    const std::lock_guard lock(mutex_);
    // An earlier movie is let go before another is created at the same movieURL_. If creation
    // fails, the pointer stays null.
    movie_.reset();
    movie_ = MovieWriter::create(movieURL_, withFileType, size, kMovieFramesPerSecond, &error);
    if (!movie_) {
        qWarning().noquote() << "Error:" << error;
    }
    return movie_ != nullptr;
}

bool KSVVideoWriter::isReadyForMediaData() const {
    const std::lock_guard lock(mutex_);
    return movie_ != nullptr;
}

bool KSVVideoWriter::addImage(const QImage& image) {
    const std::lock_guard lock(mutex_);
    return movie_ && movie_->append(image);
}

void KSVVideoWriter::addMeta(const QVariantMap& meta, const QString& withSequence) {
    const std::lock_guard lock(mutex_);
    // Both lists grow under one lock, so that equal indexes keep describing the same frame.
    frameAllMeta_.append(meta);
    frameSequence_.append(withSequence);
}

void KSVVideoWriter::addErrorSequence(const QString& sequence) {
    const std::lock_guard lock(mutex_);
    errorFrameSequence_.append(sequence);
}

QVariantList KSVVideoWriter::frameAllMeta() const {
    const std::lock_guard lock(mutex_);
    return frameAllMeta_;
}

QStringList KSVVideoWriter::frameSequence() const {
    const std::lock_guard lock(mutex_);
    return frameSequence_;
}

QStringList KSVVideoWriter::errorFrameSequence() const {
    const std::lock_guard lock(mutex_);
    return errorFrameSequence_;
}

void KSVVideoWriter::finishWithBlock(Work block) {
    // Taking the movie out first means that later pictures are refused and a second finish finds
    // none. The block then runs at once on the caller's thread.
    const auto movie = takeMovie();
    if (!movie) {
        block();
        return;
    }
    // The capture keeps the movie alive until it is finished. The block runs afterwards on the
    // global queue, even if finishing failed, so whoever waits for it is not left hanging.
    postToGlobal([movie, block = std::move(block)] {
        if (!movie->finish()) {
            qWarning("Error: the liveness movie could not be completed");
        }
        block();
    });
}

void KSVVideoWriter::finish() {
    qDebug("Finishing the liveness movie");
    finishWithBlock([] {});
}

std::shared_ptr<MovieWriter> KSVVideoWriter::takeMovie() {
    const std::lock_guard lock(mutex_);
    // The move leaves movie_ null before the lock is released, so only one caller can get the
    // movie.
    return std::move(movie_);
}

} // namespace kestova
