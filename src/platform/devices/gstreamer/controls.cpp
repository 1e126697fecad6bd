/*
 * Turns wishes about focus, white balance, exposure, torch and zoom into V4L2 control calls on a
 * video device. Each setter goes through `change`, which checks that the device has the controls
 * it needs, edits `wanted_` and then has `apply` write the whole set again, so the device follows
 * one remembered state. `applyAll` writes that same state without editing it. `mutex_` guards both
 * the wishes and the port: public methods take it, and the private helpers rely on their caller
 * holding it. Without a port, setters return false and the limits fall back to 1.
 */
#include "platform/devices/gstreamer/controls.h"

#include <QFile>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

namespace kestova::gst {
namespace {

/// V4L2 counts exposure time in units of 100 µs and an exposure bias in thousandths of an EV.
constexpr double kExposureUnitsPerSecond = 10'000;
constexpr double kBiasUnitsPerEv = 1000;

// A signal can interrupt the call before it has done its work, so EINTR means another try; any
// other error goes back to the caller as -1, with errno untouched.
int retrying(int descriptor, unsigned long request, void* argument) {
    int result = 0;
    do {
        result = ::ioctl(descriptor, request, argument);
    } while (result == -1 && errno == EINTR);
    return result;
}

// Owns the descriptor and closes it when destroyed. Copying is ruled out because two owners would
// close the same number twice, and by then it might belong to another file.
class V4l2Port : public ControlPort {
public:
    explicit V4l2Port(int descriptor) : descriptor_(descriptor) {}
    ~V4l2Port() override { ::close(descriptor_); }
    V4l2Port(const V4l2Port&) = delete;
    V4l2Port& operator=(const V4l2Port&) = delete;

    // A control that the driver lists but marks as disabled counts as absent, so callers need only
    // test for a value.
    std::optional<Range> query(std::uint32_t id) override {
        v4l2_queryctrl control{};
        control.id = id;
        if (retrying(descriptor_, VIDIOC_QUERYCTRL, &control) != 0 ||
            (control.flags & V4L2_CTRL_FLAG_DISABLED) != 0) {
            return std::nullopt;
        }
        return Range{control.minimum, control.maximum, control.default_value};
    }

    std::optional<int> get(std::uint32_t id) override {
        v4l2_control control{id, 0};
        if (retrying(descriptor_, VIDIOC_G_CTRL, &control) != 0) {
            return std::nullopt;
        }
        return control.value;
    }

    bool set(std::uint32_t id, int value) override {
        v4l2_control control{id, value};
        return retrying(descriptor_, VIDIOC_S_CTRL, &control) == 0;
    }

private:
    const int descriptor_;
};

} // namespace

// Null when the device cannot be opened. O_CLOEXEC keeps the descriptor out of programs that this
// process starts, which would otherwise hold the camera open.
std::unique_ptr<ControlPort> openV4l2Port(const QString& path) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    return std::make_unique<V4l2Port>(descriptor);
}

void CameraControls::applyAll() {
    const std::lock_guard lock(mutex_);
    apply(wanted_);
}

// Takes no point: it only hands focus back to the device's automatic.
bool CameraControls::setFocusPoint() {
    return change({V4L2_CID_FOCUS_AUTO},
                  [](WantedControls& wanted) { wanted.focusLocked = false; });
}

bool CameraControls::lockFocus() {
    return change({V4L2_CID_FOCUS_AUTO}, [](WantedControls& wanted) { wanted.focusLocked = true; });
}

bool CameraControls::setWhiteBalanceMode(WhiteBalanceMode mode) {
    return change({V4L2_CID_AUTO_WHITE_BALANCE}, [mode](WantedControls& wanted) {
        wanted.whiteBalance = mode;
        // Gains from an earlier call would otherwise be written again by the next `apply`, over
        // the mode chosen here.
        wanted.gains.reset();
    });
}

bool CameraControls::setWhiteBalanceGains(WhiteBalanceGains gains) {
    return change({V4L2_CID_AUTO_WHITE_BALANCE, V4L2_CID_RED_BALANCE, V4L2_CID_BLUE_BALANCE},
                  [gains](WantedControls& wanted) {
                      wanted.whiteBalance = WhiteBalanceMode::Locked;
                      wanted.gains = gains;
                  });
}

bool CameraControls::setExposureMode(ExposureMode mode) {
    return change({V4L2_CID_EXPOSURE_AUTO}, [mode](WantedControls& wanted) {
        wanted.exposure = mode;
        wanted.exposureDuration.reset();
        wanted.iso.reset();
    });
}

// ISO is not among the needed controls: a camera without it still takes the duration, and
// `setExposure` skips the ISO.
bool CameraControls::setCustomExposure(CameraDevice::Seconds duration, float iso) {
    return change({V4L2_CID_EXPOSURE_AUTO, V4L2_CID_EXPOSURE_ABSOLUTE},
                  [duration, iso](WantedControls& wanted) {
                      wanted.exposure = ExposureMode::Custom;
                      wanted.exposureDuration = duration;
                      wanted.iso = iso;
                  });
}

bool CameraControls::setExposureTargetBias(float bias) {
    return change({V4L2_CID_EXPOSURE_AUTO, V4L2_CID_AUTO_EXPOSURE_BIAS},
                  [bias](WantedControls& wanted) {
                      wanted.exposure = ExposureMode::ContinuousAuto;
                      wanted.exposureDuration.reset();
                      wanted.bias = bias;
                  });
}

bool CameraControls::setTorch(bool on) {
    return change({V4L2_CID_FLASH_LED_MODE}, [on](WantedControls& wanted) { wanted.torch = on; });
}

bool CameraControls::setZoomFactor(double factor) {
    // A zoom that starts at 0 has no unit in which to tell a factor.
    {
        // The lock ends with this block because `change` takes the same mutex.
        const std::lock_guard lock(mutex_);
        const auto zoom = port_ ? port_->query(V4L2_CID_ZOOM_ABSOLUTE) : std::nullopt;
        if (!zoom || zoom->minimum <= 0) {
            return false;
        }
    }
    return change({V4L2_CID_ZOOM_ABSOLUTE},
                  [factor](WantedControls& wanted) { wanted.zoom = std::max(factor, 1.0); });
}

WantedControls CameraControls::wanted() const {
    const std::lock_guard lock(mutex_);
    return wanted_;
}

// The gain that both red and blue can reach, with green at 1. With a default of 128 and a maximum
// of 255 for red, and 150 and 255 for blue, the ratios are about 1.99 and 1.7, so the answer is
// 1.7.
float CameraControls::maxWhiteBalanceGain() const {
    const std::lock_guard lock(mutex_);
    float most = std::numeric_limits<float>::max();
    for (const std::uint32_t id : {V4L2_CID_RED_BALANCE, V4L2_CID_BLUE_BALANCE}) {
        const auto range = port_ ? port_->query(id) : std::nullopt;
        if (!range || range->defaultValue <= 0) {
            return 1;
        }
        most = std::min(most, float(range->maximum) / float(range->defaultValue));
    }
    return std::max(most, 1.0F);
}

double CameraControls::maxZoomFactor() const {
    const std::lock_guard lock(mutex_);
    const auto zoom = port_ ? port_->query(V4L2_CID_ZOOM_ABSOLUTE) : std::nullopt;
    // The minimum stands for factor 1: a range of 100 to 500 gives 5.
    return zoom && zoom->minimum > 0 ? double(zoom->maximum) / zoom->minimum : 1;
}

// Reads what the device reports now, not what was wanted. A control that is absent or not positive
// leaves its field at the default.
FrameExif CameraControls::currentExif() const {
    const std::lock_guard lock(mutex_);
    FrameExif exif;
    if (!port_) {
        return exif;
    }
    if (const auto units = port_->get(V4L2_CID_EXPOSURE_ABSOLUTE); units && *units > 0) {
        exif.exposureTime = *units / kExposureUnitsPerSecond;
    }
    if (const auto iso = port_->get(V4L2_CID_ISO_SENSITIVITY); iso && *iso > 0) {
        exif.isoSpeed = *iso;
    }
    return exif;
}

bool CameraControls::has(std::uint32_t id) const {
    return port_ && port_->query(id).has_value();
}

bool CameraControls::change(std::initializer_list<std::uint32_t> needed,
                            const std::function<void(WantedControls&)>& edit) {
    const std::lock_guard lock(mutex_);
    // Checked before the edit, so a refused change leaves `wanted_` as it was. True tells that the
    // controls exist; the results of the writes are not passed on.
    if (!std::ranges::all_of(needed, [this](std::uint32_t id) { return has(id); })) {
        return false;
    }
    edit(wanted_);
    apply(wanted_);
    return true;
}

void CameraControls::apply(const WantedControls& wanted) {
    if (!port_) {
        return;
    }
    if (has(V4L2_CID_FOCUS_AUTO)) {
        port_->set(V4L2_CID_FOCUS_AUTO, wanted.focusLocked ? 0 : 1);
    }
    setWhiteBalance(wanted);
    setExposure(wanted);
    if (has(V4L2_CID_FLASH_LED_MODE)) {
        port_->set(V4L2_CID_FLASH_LED_MODE,
                   wanted.torch ? V4L2_FLASH_LED_MODE_TORCH : V4L2_FLASH_LED_MODE_NONE);
    }
    if (const auto zoom = port_->query(V4L2_CID_ZOOM_ABSOLUTE); zoom && zoom->minimum > 0) {
        setClamped(V4L2_CID_ZOOM_ABSOLUTE, zoom->minimum * wanted.zoom);
    }
}

// Zoom factor 7 on a range of 100 to 500 asks for 700 and writes 500.
void CameraControls::setClamped(std::uint32_t id, double value) {
    if (const auto range = port_->query(id)) {
        port_->set(id, std::clamp(int(std::lround(value)), range->minimum, range->maximum));
    }
}

void CameraControls::setWhiteBalance(const WantedControls& wanted) {
    if (!has(V4L2_CID_AUTO_WHITE_BALANCE)) {
        return;
    }
    // The automatic is switched off before the gains are written, since it would go on adjusting
    // the balance itself.
    port_->set(V4L2_CID_AUTO_WHITE_BALANCE,
               wanted.whiteBalance == WhiteBalanceMode::Locked ? 0 : 1);
    if (!wanted.gains) {
        return;
    }
    // A webcam has no green gain: red and blue are told relative to it, a gain of 1 being the
    // device's default balance.
    const float green = std::max(wanted.gains->greenGain, 1.0F);
    for (const auto& [id, gain] : {std::pair{V4L2_CID_RED_BALANCE, wanted.gains->redGain},
                                   std::pair{V4L2_CID_BLUE_BALANCE, wanted.gains->blueGain}}) {
        if (const auto range = port_->query(id)) {
            // With a default of 128, a red gain of 1.5 writes 192 when green is 1, and 96 when
            // green is 2.
            setClamped(id, range->defaultValue * double(gain) / green);
        }
    }
}

void CameraControls::setExposure(const WantedControls& wanted) {
    if (!has(V4L2_CID_EXPOSURE_AUTO)) {
        return;
    }
    const bool manual =
        wanted.exposure == ExposureMode::Locked || wanted.exposure == ExposureMode::Custom;
    // Webcams differ in which automatic mode they have; aperture priority is the usual one.
    if (manual) {
        port_->set(V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL);
    } else if (!port_->set(V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_APERTURE_PRIORITY)) {
        port_->set(V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_AUTO);
    }
    if (wanted.exposureDuration && has(V4L2_CID_EXPOSURE_ABSOLUTE)) {
        // The mode is already set at this point. A duration of 0.02 s becomes 200 units.
        setClamped(V4L2_CID_EXPOSURE_ABSOLUTE,
                   wanted.exposureDuration->count() * kExposureUnitsPerSecond);
    }
    if (wanted.iso && has(V4L2_CID_ISO_SENSITIVITY)) {
        setClamped(V4L2_CID_ISO_SENSITIVITY, *wanted.iso);
    }
    if (!manual && has(V4L2_CID_AUTO_EXPOSURE_BIAS)) {
        setClamped(V4L2_CID_AUTO_EXPOSURE_BIAS, wanted.bias * kBiasUnitsPerEv);
    }
}

} // namespace kestova::gst
