#include "platform/devices/frames.h"

#include "platform/devices/camera_device.h"
#include "platform/runtime/lifetime.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace kestova {
namespace {

constexpr auto kFrameInterval = std::chrono::microseconds(1'000'000 / kCameraFramesPerSecond);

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
