#include "engine/kface/liveness/head_shake.h"

#include "engine/support/trace.h"

#include <cmath>

namespace kface {
namespace {

constexpr std::size_t kWindowLength = 20;

} // namespace

void HeadShake::checkHeadShake(FaceInfo& face) {
    face.yawOutOfRange = std::abs(face.yaw) > yawAngleThreshold_;
    face.headShake = false;
    window_.push_back(face.yaw);
    if (window_.size() < kWindowLength) {
        return;
    }
    face.headShake = head_shake_predict(window_);
    window_.pop_front();
    if (face.headShake) {
        kestova::trace("Detected the head shake motion ");
    }
}

bool HeadShake::head_shake_predict(const Window& window) const {
    const Extremes extremes = extremesOf(window, {.min = 10, .max = -10});
    return extremes.min < -yawAngleThreshold_ && extremes.max > yawAngleThreshold_;
}

} // namespace kface
