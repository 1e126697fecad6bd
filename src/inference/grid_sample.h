#pragma once

#include "inference/own_layer.h"

#include <memory>

namespace kestova::inference {

/// Samples its first input bilinearly at the points of its second, one point for each output pixel:
/// x and y from -1 to 1 across the input. XNNPACK has no such node.
class GridSample final : public OwnLayer {
public:
    /// Nothing when the layer is no GridSample.
    static std::unique_ptr<GridSample> of(const Layer& layer, const Shape& input,
                                          const Shape& output);

    GridSample(const Sampling& sampling, const Shape& input, const Shape& output);

    /// Without a grid there is no point to read: zeros. The plan always gives it its grid.
    void run(const float* input, float* output) override;
    void runPair(const float* input, const float* grid, float* output) override;

private:
    /// The input's coordinate, in pixels, of a grid value along a side of `size` pixels.
    float unnormalised(float value, std::size_t size) const;

    Sampling sampling_;
    Shape input_;
    Shape output_;
};

} // namespace kestova::inference
