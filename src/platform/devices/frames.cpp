#include "platform/devices/frames.h"

#include "platform/devices/camera_device.h"
#include "platform/runtime/lifetime.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace kestova {
namespace {

constexpr auto kFrameInterval = std::chrono::microseconds(1'000'000 / kCameraFramesPerSecond);

QPoint bandTopLeft(QSize band, QSize size, double middle) {
    const int lowest = std::max(size.height() - band.height(), 0);
    const double wanted = middle * size.height() - band.height() / 2.0;
    const int top =
        std::isfinite(wanted) ? qRound(std::clamp(wanted, 0.0, double(lowest))) : lowest / 2;
    return {(size.width() - band.width()) / 2, top};
}

/// The widest band that a wide picture fills on a tall frame: at 3:2 a card that fills 80% of a
/// 16:9 picture's width takes 95% of the band's width, and the corners still have room to be found.
constexpr double kWidestBand = 3.0 / 2.0;

/// Beyond this reduction the painter's bilinear filter skips pixels, which makes print unreadable.
constexpr int kMaxBilinearReduction = 2;

/// Frames that a band's reader may still hold: the one in the flow, the preview's and the one that
/// the engine reads. Beyond them a frame is made afresh.
constexpr std::size_t kKeptBandFrames = 4;

void fillBlack(QImage& frame, QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::fill_n(reinterpret_cast<QRgb*>(frame.scanLine(y)) + area.left(), area.width(),
                    qRgb(0, 0, 0));
    }
}

/// Copies the part of `band` that falls on the frame, with its top left at `topLeft`.
void copyBand(const QImage& band, QPoint topLeft, QImage& frame) {
    const QRect place = QRect(topLeft, band.size()).intersected(frame.rect());
    const QImage rows =
        band.format() == QImage::Format_RGB32 ? band : band.convertToFormat(QImage::Format_RGB32);
    for (int y = place.top(); y <= place.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(rows.constScanLine(y - topLeft.y()));
        std::copy_n(from + (place.left() - topLeft.x()), place.width(),
                    reinterpret_cast<QRgb*>(frame.scanLine(y)) + place.left());
    }
}

bool isPackedFrame(const QImage& image, QSize size) {
    return image.size() == size && image.format() == QImage::Format_RGB32 &&
           image.bytesPerLine() == size.width() * qsizetype(sizeof(QRgb));
}

/// Shared by the threads that make frames, and taken alone to shut them out.
struct FrameGate {
    FrameGate() {
        qAddPostRoutine([] {
            FrameGate& gate = immortal<FrameGate>();
            gate.closed = true;
            const std::unique_lock lock(gate.mutex);
        });
    }

    std::shared_mutex mutex;
    std::atomic<bool> closed = false;
};

} // namespace

void runFrameWork(const Work& work) {
    FrameGate& gate = immortal<FrameGate>();
    const std::shared_lock lock(gate.mutex);
    if (!gate.closed) {
        runContained(work);
    }
}

void prepareFrameWork() {
    immortal<FrameGate>();
}

QRect frameMiddle(QSize picture, QSize frame) {
    QRect middle({}, frame.scaled(picture, Qt::KeepAspectRatio).expandedTo({1, 1}));
    middle.moveCenter(QRect({}, picture).center());
    return middle;
}

QImage fitToFrame(const QImage& image, QSize size) {
    if (image.isNull() || isPackedFrame(image, size)) {
        return image;
    }
    const QRect middle = frameMiddle(image.size(), size);

    QImage frame(size, QImage::Format_RGB32);
    frame.fill(Qt::black);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (middle.width() > size.width() * kMaxBilinearReduction) {
        painter.drawImage(frame.rect(), image.copy(middle).scaled(size, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation));
    } else {
        painter.drawImage(frame.rect(), image, middle);
    }
    return frame;
}

QSize wideBandSize(QSize picture, QSize frame) {
    if (picture.width() <= picture.height() || frame.width() >= frame.height()) {
        return {};
    }
    const double shape = std::min(double(picture.width()) / picture.height(), kWidestBand);
    return {frame.width(), std::min(qRound(frame.width() / shape), frame.height())};
}

QImage frameAround(const QImage& band, QSize size, double middle) {
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(Qt::black);
    copyBand(band, bandTopLeft(band.size(), size, middle), frame);
    return frame;
}

QImage BandFrames::around(const QImage& band, double middle) {
    if constexpr (!kReusesFrames) {
        return frameAround(band, size_, middle);
    }
    Kept& kept = free();
    const QPoint topLeft = bandTopLeft(band.size(), size_, middle);
    const QRect place = QRect(topLeft, band.size()).intersected(kept.frame.rect());
    if (place != kept.place) {
        fillBlack(kept.frame, kept.place);
        kept.place = place;
    }
    copyBand(band, topLeft, kept.frame);
    return kept.frame;
}

BandFrames::Kept& BandFrames::free() {
    // A frame that only this holds is read by nobody, and the count of its holders cannot grow.
    // Its last reader let go of it through an ordered decrement of that count; the fence orders
    // the writes below after that reader's reads.
    const auto idle =
        std::ranges::find_if(kept_, [](Kept& kept) { return kept.frame.isDetached(); });
    if (idle != kept_.end()) {
        std::atomic_thread_fence(std::memory_order_acquire);
        return *idle;
    }
    Kept fresh{QImage(size_, QImage::Format_RGB32), {}};
    fresh.frame.fill(Qt::black);
    if (kept_.size() < kKeptBandFrames) {
        return kept_.emplace_back(std::move(fresh));
    }
    // All are held: the oldest is let go of, and lives on with its holders.
    kept_.erase(kept_.begin());
    return kept_.emplace_back(std::move(fresh));
}

QRect bandPlace(QSize band, QSize size, double middle) {
    return QRect(bandTopLeft(band, size, middle), band).intersected(QRect(QPoint(), size));
}

Feed tickAtFrameRate(Work tick) {
    prepareFrameWork();
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    std::thread([stopped, tick = std::move(tick)] {
        using Steady = std::chrono::steady_clock;
        for (auto due = Steady::now(); !*stopped; std::this_thread::sleep_until(due)) {
            runFrameWork(tick);
            due = std::max(due + kFrameInterval, Steady::now());
        }
    }).detach();
    return makeFeed([stopped] { *stopped = true; });
}

} // namespace kestova
