/*
 * Copies a rectangle out of a float image, with every channel, into rows of interleaved channels.
 * run() reads the input in that same layout, while runOnPlanes() reads one ncnn plane per channel
 * and interleaves as it writes.
 */
#include "inference/crop.h"

#include <algorithm>

namespace kestova::inference {
namespace {

// Offsets must not be negative, as the cast would wrap them to huge values.
std::size_t toSize(int value) {
    return static_cast<std::size_t>(value);
}

} // namespace

std::unique_ptr<Crop> Crop::of(const Layer& layer, const Shape& input, const Shape& output) {
    return layer.type == LayerType::Crop ? std::make_unique<Crop>(layer.region, input, output)
                                         : nullptr;
}

Crop::Crop(const Region& region, const Shape& input, const Shape& output)
    : region_(region), input_(input), output_(output) {}

void Crop::run(const float* input, float* output) {
    const std::size_t channels = input_.channels;
    const std::size_t rowLength = output_.width * channels;
    for (std::size_t y = 0; y < output_.height; ++y) {
        // With region x = 2, y = 1, an input 10 wide and 3 channels, output row 0 starts at float
        // (1 * 10 + 2) * 3 = 36.
        const float* from =
            input + ((toSize(region_.y) + y) * input_.width + toSize(region_.x)) * channels;
        std::copy_n(from, rowLength, output + y * rowLength);
    }
}

// The planes are reordered as they are cut, so that the rest of the input is never touched.
void Crop::runOnPlanes(const ncnn::Mat& input, float* output) {
    const std::size_t channels = output_.channels;
    for (std::size_t c = 0; c < channels; ++c) {
        const float* plane = input.channel(static_cast<int>(c));
        for (std::size_t y = 0; y < output_.height; ++y) {
            const float* from = plane + (toSize(region_.y) + y) * input_.width + toSize(region_.x);
            // Each plane fills one float in every pixel: with 3 channels, plane 1 writes floats 1,
            // 4, 7 and so on.
            float* to = output + y * output_.width * channels + c;
            for (std::size_t x = 0; x < output_.width; ++x) {
                to[x * channels] = from[x];
            }
        }
    }
}

} // namespace kestova::inference
