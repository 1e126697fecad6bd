#pragma once

#include "inference/own_layer.h"

#include <memory>

namespace kestova::inference {

/// Keeps a rectangle of its input's rows and columns, every channel. XNNPACK has no such node.
class Crop final : public OwnLayer {
public:
    /// Nothing when the layer is no Crop.
    static std::unique_ptr<Crop> of(const Layer& layer, const Shape& input, const Shape& output);

    Crop(const Region& region, const Shape& input, const Shape& output);

    void run(const float* input, float* output) override;
    bool readsPlanes() const override { return true; }
    void runOnPlanes(const ncnn::Mat& input, float* output) override;

private:
    Region region_;
    Shape input_;
    Shape output_;
};

} // namespace kestova::inference
