#pragma once

#include <QString>

#include <atomic>
#include <memory>

namespace kestova {

/// The backlight and the idle lock. This base controls neither, and remembers what it is told.
class Display {
public:
    static constexpr double kDefaultBrightness = 0.5;

    virtual ~Display() = default;

    virtual double brightness() const { return brightness_; }
    virtual void setBrightness(double brightness) { brightness_ = brightness; }

    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    virtual void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }

    /// The display whose backlight is the first in `backlightsFolder`, laid out as the kernel's
    /// /sys/class/backlight, and whose idle lock is that of the desktop session.
    static std::shared_ptr<Display> ofSystem(const QString& backlightsFolder);

    /// Returns the one it replaced. Null stands for the machine's own.
    static std::shared_ptr<Display> replace(std::shared_ptr<Display> display);

private:
    std::atomic<double> brightness_ = kDefaultBrightness;
    std::atomic<bool> idleTimerDisabled_ = false;
};

// Any thread.

/// From 0 to 1. It reads back exactly as it was set, also where the backlight is coarser or cannot
/// be changed, so a ramp always arrives.
double screenBrightness();

/// Clamps to the range, and ignores NaN.
void setScreenBrightness(double brightness);

/// While the idle timer is disabled the screen neither dims nor locks.
bool isIdleTimerDisabled();
void setIdleTimerDisabled(bool disabled);

} // namespace kestova
