#pragma once

#include "platform/devices/feed.h"
#include "platform/runtime/threads/work.h"

#include <QImage>
#include <QSize>

#include <vector>

namespace kestova {

/// The middle of `image`, cut to the shape of `size` and scaled to it, in the format of a camera
/// frame. What is transparent turns black.
QImage fitToFrame(const QImage& image, QSize size);

/// The part of a picture of `picture` that a frame of `frame` shows: its middle, in the frame's
/// shape.
QRect frameMiddle(QSize picture, QSize frame);

/// The band across a tall frame that a wide picture fills: the frame's whole width, in the
/// picture's shape but cut to 3:2 where it is wider, so that a card filling 80% of a 16:9 picture's
/// width keeps a margin all round. Empty for a picture that is not wider than tall, or a frame that
/// is not taller than wide.
QSize wideBandSize(QSize picture, QSize frame);

/// A black frame of `size` with `band` across it, its middle at `middle` of the frame's height but
/// never beyond the frame's edges. What is larger than the frame is cut.
QImage frameAround(const QImage& band, QSize size, double middle = 0.5);

/// Lays bands on frames of one size as `frameAround` does, and lays the next band into a frame
/// that it made before once nobody holds that frame any more: the black is filled once for each
/// frame, and every band after costs one copy of its rows. A frame that it hands out is never
/// written again while anyone holds it.
///
/// Any thread, one call at a time.
class BandFrames {
public:
    /// ThreadSanitizer cannot see the count of a QImage's holders, which Qt keeps in code that is
    /// not instrumented: a frame written again would look to it as written while it is read, and
    /// every such report slows it further. Under it each frame is made afresh, in memory that the
    /// allocator hands over as new.
#if defined(__SANITIZE_THREAD__)
    static constexpr bool kReusesFrames = false;
#else
    static constexpr bool kReusesFrames = true;
#endif

    explicit BandFrames(QSize size) : size_(size) {}

    QImage around(const QImage& band, double middle = 0.5);

private:
    struct Kept {
        QImage frame;
        /// Where its band lies.
        QRect place;
    };

    Kept& free();

    const QSize size_;
    std::vector<Kept> kept_;
};

/// Where `frameAround` lays a band of `band`'s size on the frame, cut to the frame.
QRect bandPlace(QSize band, QSize size, double middle = 0.5);

/// Runs work that makes a frame, off the main thread. Qt's image code does not survive the end of
/// the application object, so that end waits for such work, and later work is skipped. The work
/// must not wait for the main thread.
void runFrameWork(const Work& work);

/// Called before the first `runFrameWork`, at a time when the application is certainly there.
void prepareFrameWork();

/// Calls `tick` as frame work, at the camera's rate, on a thread of its own. Time that a slow tick
/// loses is not made up with a burst.
[[nodiscard]] Feed tickAtFrameRate(Work tick);

} // namespace kestova
