#include "platform/devices/gstreamer/frame_pacer.h"

#include "platform/devices/camera_device.h"

#include <algorithm>

namespace kestova::gst {
namespace {

constexpr auto kInterval =
    std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::microseconds(1'000'000)) /
    kCameraFramesPerSecond;
/// A frame this early still counts as on time, so that a camera at the rate loses none to jitter.
constexpr auto kEarliness = kInterval / 4;

} // namespace

bool FramePacer::admit(Clock::time_point now) {
    if (due_ && now < *due_ - kEarliness) {
        return false;
    }
    // A late frame moves the grid on rather than letting a burst catch up.
    due_ = due_ ? std::max(*due_ + kInterval, now) : now + kInterval;
    return true;
}

} // namespace kestova::gst
