#pragma once

#include "inference/own_layer.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace kestova::inference {

/// A 3 x 3 convolution of at most four input channels into a multiple of 8, such as the first layer
/// of a net on grey or colour pixels. XNNPACK computes it sixteen outputs at a time, and so idles
/// half of its lanes on 8. This kernel can also read the planes of the net's input as they come,
/// which spares a run their reordering.
class NarrowConvolution final : public OwnLayer {
public:
    /// Nothing when the layer is no such convolution, or when this processor lacks AVX2.
    static std::unique_ptr<NarrowConvolution> of(const Layer& layer, const Shape& input,
                                                 const Shape& output);

    NarrowConvolution(const Layer& layer, const Shape& input, const Shape& output);

    void run(const float* input, float* output) override;
    bool readsPlanes() const override { return true; }
    void runOnPlanes(const ncnn::Mat& input, float* output) override;

private:
    Shape input_;
    Shape output_;
    std::size_t stride_;
    std::size_t padding_;
    float min_;
    float max_;
    /// By tap, then input channel, then output channel.
    std::vector<float> weights_;
    std::vector<float> bias_;
};

/// The same arithmetic in plain loops, against which the fast one is tested. `values` are
/// channel-last.
std::vector<float> plainNarrowConvolution(const Layer& layer, const Shape& input,
                                          const Shape& output, const std::vector<float>& values);

} // namespace kestova::inference
