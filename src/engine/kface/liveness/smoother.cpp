#include "engine/kface/liveness/smoother.h"

#include <numeric>

namespace kface {
namespace {

constexpr std::size_t kWindowLength = 5;

} // namespace

void Smoother::addValues(float pitch, float yaw) {
    pitches_.push_back(pitch);
    yaws_.push_back(yaw);
    if (pitches_.size() > kWindowLength) {
        pitches_.pop_front();
        yaws_.pop_front();
    }
}

float Smoother::getSmoothedValue(const Window& window) {
    if (window.empty()) {
        return 0;
    }
    return std::accumulate(window.begin(), window.end(), 0.0F) / static_cast<float>(window.size());
}

void Smoother::reset() {
    pitches_.clear();
    yaws_.clear();
}

} // namespace kface
