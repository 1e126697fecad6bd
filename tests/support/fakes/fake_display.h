#pragma once

#include "platform/devices/display.h"

#include <memory>

namespace kestova::test {

/// While it lives, the screen has a brightness and an idle timer of its own, which the test reads
/// with `screenBrightness()` and `isIdleTimerDisabled()`.
class FakeDisplay {
public:
    explicit FakeDisplay(double brightness = Display::kDefaultBrightness)
        : previous_(Display::replace(std::make_shared<Display>())) {
        setScreenBrightness(brightness);
    }
    ~FakeDisplay() { Display::replace(previous_); }

private:
    std::shared_ptr<Display> previous_;
};

} // namespace kestova::test
