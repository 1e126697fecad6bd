#include "engine/kface/liveness/mouth_open.h"

#include "engine/kface/landmarks.h"

#include <cmath>
#include <numeric>

namespace kface {
namespace {

constexpr std::size_t kWindowLength = 10;
constexpr int kSmoothedValues = 3;

} // namespace

void MouthOpen::checkMouthOpen(FaceInfo& face) {
    face.mouthMotion = false;
    if (face.landmarks.size() != kLandmarkCount) {
        return;
    }
    const float ratio = openingRatio(face.landmarks, kInnerLips);
    if (!std::isfinite(ratio)) {
        return;
    }

    // The window holds smoothed values, so the smoothing feeds on itself and starts with two zeros.
    window_.push_back(ratio);
    window_.back() = getSmoothedValue(window_);
    face.mouthOpenScore = window_.back();
    face.mouthOpen = face.mouthOpenScore > mouthOpenThreshold_;
    if (window_.size() == kWindowLength) {
        face.mouthMotion = mouth_motion_diff_predict(window_);
        window_.pop_front();
    }
}

float MouthOpen::getSmoothedValue(const Window& window) {
    if (window.size() < kSmoothedValues) {
        return 0;
    }
    return std::accumulate(window.end() - kSmoothedValues, window.end(), 0.0F) / kSmoothedValues;
}

bool MouthOpen::mouth_motion_diff_predict(const Window& window) const {
    return extremesOf(window, {.min = 10, .max = 0}).spread() > diffThreshold_;
}

} // namespace kface
