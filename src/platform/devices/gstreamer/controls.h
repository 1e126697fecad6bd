#pragma once

#include "platform/devices/camera_device.h"
#include "platform/runtime/lifetime.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace kestova::gst {

/// The controls of one device, by their V4L2 numbers.
class ControlPort {
public:
    struct Range {
        int minimum = 0;
        int maximum = 0;
        int defaultValue = 0;
    };

    virtual ~ControlPort() = default;
    /// Absent when the device lacks the control or cannot be asked.
    virtual std::optional<Range> query(std::uint32_t id) = 0;
    virtual std::optional<int> get(std::uint32_t id) = 0;
    virtual bool set(std::uint32_t id, int value) = 0;
};

/// The port of a V4L2 device file; null when the file cannot be opened.
std::unique_ptr<ControlPort> openV4l2Port(const QString& path);

/// What a camera's controls are asked to be. A camera is told all of it each time it opens, since
/// a webcam keeps its settings from one user to the next.
struct WantedControls {
    bool focusLocked = false;
    WhiteBalanceMode whiteBalance = WhiteBalanceMode::ContinuousAuto;
    std::optional<WhiteBalanceGains> gains;
    ExposureMode exposure = ExposureMode::ContinuousAuto;
    std::optional<CameraDevice::Seconds> exposureDuration;
    std::optional<float> iso;
    float bias = 0;
    bool torch = false;
    double zoom = 1;
};

/// A camera's focus, exposure, white balance, zoom and torch, over a port that may be missing. A
/// control that the device lacks is refused at once; one that it has is remembered, applied now
/// when the port is open, and again when the camera opens. Every operation is safe on any thread.
class CameraControls {
public:
    explicit CameraControls(std::unique_ptr<ControlPort> port) : port_(std::move(port)) {}

    /// Called when the camera has opened: applies everything wanted so far.
    void applyAll();

    bool setFocusPoint();
    bool lockFocus();
    bool setWhiteBalanceMode(WhiteBalanceMode mode);
    bool setWhiteBalanceGains(WhiteBalanceGains gains);
    bool setExposureMode(ExposureMode mode);
    bool setCustomExposure(CameraDevice::Seconds duration, float iso);
    bool setExposureTargetBias(float bias);
    bool setTorch(bool on);
    bool setZoomFactor(double factor);

    WantedControls wanted() const;
    float maxWhiteBalanceGain() const;
    double maxZoomFactor() const;
    FrameExif currentExif() const;

private:
    bool has(std::uint32_t id) const;
    bool change(std::initializer_list<std::uint32_t> needed,
                const std::function<void(WantedControls&)>& edit);
    void apply(const WantedControls& wanted);
    void setClamped(std::uint32_t id, double value);
    void setWhiteBalance(const WantedControls& wanted);
    void setExposure(const WantedControls& wanted);

    mutable std::mutex mutex_;
    std::unique_ptr<ControlPort> port_;
    WantedControls wanted_;
};

} // namespace kestova::gst
