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

QImage fitToFrame(const QImage& image, QSize size) {
    if (image.isNull() || isPackedFrame(image, size)) {
        return image;
    }
    QRect middle({}, size.scaled(image.size(), Qt::KeepAspectRatio).expandedTo({1, 1}));
    middle.moveCenter(image.rect().center());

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
    QPainter(&frame).drawImage(bandTopLeft(band.size(), size, middle), band);
    return frame;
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
