#include "inference/reshape.h"

namespace kestova::inference {
namespace {

/// Where the value at `index` in plane order lies among channel-last values of `shape`. A flat
/// blob keeps the pixels and channels that it was flattened from.
std::size_t channelLastIndex(std::size_t index, const Shape& shape) {
    const std::size_t channel = index / shape.area();
    const std::size_t pixel = index % shape.area();
    return pixel * shape.channels + channel;
}

} // namespace

std::unique_ptr<Reshape> Reshape::of(const Layer& layer, const Shape& input, const Shape& output) {
    return layer.type == LayerType::Reshape ? std::make_unique<Reshape>(input, output) : nullptr;
}

Reshape::Reshape(const Shape& input, const Shape& output) : sources_(output.size()) {
    for (std::size_t index = 0; index < output.size(); ++index) {
        sources_[channelLastIndex(index, output)] = channelLastIndex(index, input);
    }
}

void Reshape::run(const float* input, float* output) {
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        output[i] = input[sources_[i]];
    }
}

} // namespace kestova::inference
