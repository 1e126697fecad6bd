#pragma once

#include "inference/graph.h"
#include "inference/layout.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace kestova::inference {

/// A 3 x 3 depthwise convolution over channel-last values, for a multiple of 8 channels. Debian's
/// XNNPACK takes several times as long for it on these channel counts, in which the engine's nets
/// spend much of their time.
class Depthwise {
public:
    /// Nothing when the layer is no such convolution, or when this processor lacks AVX2.
    static std::optional<Depthwise> of(const Layer& layer, const Shape& input, const Shape& output);

    /// Reads `input` of the input shape, writes `output` of the output shape.
    void run(const float* input, float* output);

private:
    Depthwise(const Layer& layer, const Shape& input, const Shape& output);

    Shape input_;
    Shape output_;
    std::size_t stride_;
    std::size_t padding_;
    float min_;
    float max_;
    /// By tap, then channel.
    std::vector<float> weights_;
    std::vector<float> bias_;
    /// Stands for a row above or below the input.
    std::vector<float> zeros_;
};

/// The same arithmetic in plain loops, against which the fast one is tested.
std::vector<float> plainDepthwise(const Layer& layer, const Shape& input, const Shape& output,
                                  const std::vector<float>& values);

} // namespace kestova::inference
