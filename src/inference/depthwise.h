#pragma once

#include "inference/own_layer.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace kestova::inference {

/// A 3 x 3 depthwise convolution, for a multiple of 8 channels. Debian's XNNPACK takes several
/// times as long for it on these channel counts, in which the engine's nets spend much of their
/// time.
class Depthwise final : public OwnLayer {
public:
    /// Nothing when the layer is no such convolution, or when this processor lacks AVX2.
    static std::unique_ptr<Depthwise> of(const Layer& layer, const Shape& input,
                                         const Shape& output);

    Depthwise(const Layer& layer, const Shape& input, const Shape& output);

    /// A PReLU after the layer, applied as each value is stored.
    bool absorb(const Layer& next) override;

    void run(const float* input, float* output) override;

private:
    Shape input_;
    Shape output_;
    std::size_t stride_;
    std::size_t padding_;
    float min_;
    float max_;
    /// By tap, then channel.
    std::vector<float> weights_;
    std::vector<float> bias_;
    /// A PReLU's, by channel; empty without one.
    std::vector<float> slopes_;
    /// Stands for a row above or below the input.
    std::vector<float> zeros_;
};

/// The same arithmetic in plain loops, against which the fast one is tested.
std::vector<float> plainDepthwise(const Layer& layer, const Shape& input, const Shape& output,
                                  const std::vector<float>& values);

} // namespace kestova::inference
