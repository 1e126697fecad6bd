#include "platform/devices/frames.h"

#include "platform/devices/camera_device.h"

#include <QPainter>

#include <algorithm>
#include <atomic>
#include <chrono>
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

} // namespace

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
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    std::thread([stopped, tick = std::move(tick)] {
        using Steady = std::chrono::steady_clock;
        for (auto due = Steady::now(); !*stopped; std::this_thread::sleep_until(due)) {
            runContained(tick);
            due = std::max(due + kFrameInterval, Steady::now());
        }
    }).detach();
    return makeFeed([stopped] { *stopped = true; });
}

} // namespace kestova
