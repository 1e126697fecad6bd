#pragma once

#include "kestova/camera.h"
#include "platform/devices/feed.h"
#include "platform/runtime/threads/work.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>

#include <algorithm>
#include <chrono>
#include <functional>

namespace kestova {

inline constexpr int kCameraFramesPerSecond = 30;

/// How a frame was exposed. Always finite; 0 for what the camera does not tell.
struct FrameExif {
    /// In EV.
    double brightnessValue = 0;
    /// In millimetres.
    double focalLength = 0;
    double fNumber = 0;
    int isoSpeed = 0;
    /// In seconds.
    double exposureTime = 0;
};

struct CameraFrame {
    /// Upright and never mirrored, in QImage::Format_RGB32: packed bytes blue, green, red, 255.
    /// It owns its pixels and is never written again, so keeping a copy is safe and costs nothing.
    QImage image;
    FrameExif exif;
    /// Where the camera's own picture lies in `image`; empty when it fills it.
    QRect picture;
};

struct WhiteBalanceGains {
    float redGain = 1;
    float greenGain = 1;
    float blueGain = 1;

    bool operator==(const WhiteBalanceGains&) const = default;
};

enum class CameraKind { WideAngle, Dual, DualWide, Triple };
enum class WhiteBalanceMode { Locked = 0, Auto = 1, ContinuousAuto = 2 };
enum class ExposureMode { Locked = 0, Auto = 1, ContinuousAuto = 2, Custom = 3 };

/// A source of frames. Every operation is safe on any thread and never waits for another.
class CameraDevice {
public:
    /// Called for one frame at a time, off the main thread. It must return quickly.
    using FrameSink = std::function<void(CameraFrame)>;
    using Seconds = std::chrono::duration<double>;

    virtual ~CameraDevice() = default;

    virtual CameraPosition position() const = 0;
    virtual CameraKind kind() const { return CameraKind::WideAngle; }

    /// The size of the largest still picture of each of its formats.
    virtual QList<QSize> stillSizes() const = 0;

    /// The shape of the pictures that it fits to the frames it delivers. By default that of its
    /// largest still picture, as is true of a webcam, whose formats all have the sensor's shape.
    virtual QSize pictureSize() const {
        const QList<QSize> sizes = stillSizes();
        const auto area = [](QSize size) { return qint64(size.width()) * size.height(); };
        return sizes.isEmpty() ? QSize() : std::ranges::max(sizes, {}, area);
    }

    /// False when it is listed but cannot be opened.
    virtual bool isUsable() const { return true; }

    /// Delivers frames of exactly `size`, at `kCameraFramesPerSecond` or the nearest rate it has.
    /// A camera that fails or is unplugged falls silent.
    [[nodiscard]] virtual Feed start(QSize size, FrameSink sink) = 0;

    /// As `start`, and runs `lost` once, on a background thread, when the camera vanishes or fails
    /// while the feed is held. A device that cannot tell only falls silent.
    [[nodiscard]] virtual Feed startWatching(QSize size, FrameSink sink, Work /*lost*/) {
        return start(size, std::move(sink));
    }

    // A control that the device lacks gives false and never calls `inEffect`. Otherwise `inEffect`,
    // which may be empty, runs once on a background thread.

    /// Also goes back to continuous automatic focus. The point's coordinates run from 0 to 1.
    virtual bool setFocusPoint(QPointF /*point*/) { return false; }
    virtual bool lockFocus(Work /*inEffect*/) { return false; }
    virtual bool setWhiteBalanceMode(WhiteBalanceMode /*mode*/) { return false; }
    /// Also locks the white balance.
    virtual bool setWhiteBalanceGains(WhiteBalanceGains /*gains*/, Work /*inEffect*/) {
        return false;
    }
    virtual bool setExposureMode(ExposureMode /*mode*/) { return false; }
    virtual bool setCustomExposure(Seconds /*duration*/, float /*iso*/, Work /*inEffect*/) {
        return false;
    }
    /// In EV. Also goes back to continuous automatic exposure.
    virtual bool setExposureTargetBias(float /*bias*/, Work /*inEffect*/) { return false; }
    virtual bool setTorch(bool /*on*/) { return false; }
    virtual bool setZoomFactor(double /*factor*/) { return false; }

    virtual float exposureTargetBias() const { return 0; }
    virtual WhiteBalanceGains deviceWhiteBalanceGains() const { return {}; }
    virtual float maxWhiteBalanceGain() const { return 1; }
    virtual double maxZoomFactor() const { return 1; }
    virtual FrameExif currentExif() const { return {}; }
};

} // namespace kestova
