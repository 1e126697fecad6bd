#include "engine/kface/basalt.h"

#include "engine/model/net_run.h"

#include <cmath>

namespace kface {
namespace {

constexpr int kThreadCount = 2;
/// The probability that the face is bad.
constexpr int kBadBlob = 10;

/// Maps the probability's logit onto the scale: 0 scores 100, 0.5 scores 50 and 1 scores 0.
float scoreOf(double bad) {
    constexpr double kSqueeze = 0.995;
    constexpr double kHalfOverLargestLogit = 0.0834869295;
    const double q = (bad - 0.5) * kSqueeze + 0.5;
    const double logit = std::log(static_cast<float>((1 - q) / q));
    return static_cast<float>((logit * kHalfOverLargestLogit + 0.5) * 100);
}

} // namespace

bool Basalt::load(ModelLoader& loader) {
    return loader.LoadModel(net_, 0, kThreadCount);
}

float Basalt::check(ncnn::Mat face) const {
    kestova::normalise(face, kestova::kPixelMean, kestova::kPixelScale);
    const auto bad = kestova::NetRun(net_, face).value(kBadBlob, 0, 1);
    const float score = bad ? scoreOf(*bad) : 0;
    return std::isfinite(score) ? score : 0;
}

} // namespace kface
