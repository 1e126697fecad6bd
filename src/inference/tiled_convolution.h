#pragma once

#include "inference/own_layer.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace kestova::inference {

/// A convolution of one group, with a square window of any side and any stride, such as most
/// layers of the engine's nets, 1 x 1 ones included. Where the processor has AVX2 and fused
/// multiply-add but not AVX-512, Debian's XNNPACK computes such layers five output pixels by
/// sixteen channels at a time: ten sums, with two weights and five input values, one register
/// more than there are, so that it keeps a sum on the stack and stores it back after every step.
/// This kernel computes six pixels by sixteen channels at a time, whose sums stay in registers.
/// With AVX-512, XNNPACK has registers enough and keeps these layers.
class TiledConvolution final : public OwnLayer {
public:
    /// Nothing when the layer is no such convolution, or on another processor.
    static std::unique_ptr<TiledConvolution> of(const Layer& layer, const Shape& input,
                                                const Shape& output);

    /// On any processor with AVX2 and fused multiply-add.
    TiledConvolution(const Layer& layer, const Shape& input, const Shape& output);

    /// A PReLU after the layer, applied as each value is stored.
    bool absorb(const Layer& next) override;

    void run(const float* input, float* output) override;

private:
    Shape input_;
    Shape output_;
    std::size_t side_;
    std::size_t stride_;
    std::size_t padding_;
    float min_;
    float max_;
    /// By block of 16 outputs, then window row, window column, input channel, and output; zeros
    /// stand for the outputs past the last.
    std::vector<float> weights_;
    /// With zeros to a whole block.
    std::vector<float> bias_;
    /// A PReLU's, by output, with zeros to a whole block; empty without one.
    std::vector<float> slopes_;
    /// The input inside its border of zeros, when the layer pads it.
    std::vector<float> padded_;
};

/// The same arithmetic in plain loops, against which the fast one is tested. `values` are
/// channel-last.
std::vector<float> plainTiledConvolution(const Layer& layer, const Shape& input,
                                         const Shape& output, const std::vector<float>& values);

} // namespace kestova::inference
