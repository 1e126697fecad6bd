#pragma once

#include "inference/own_layer.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace kestova::inference {

/// Lays its input's values, taken in plane order, out again in the output's planes. XNNPACK's
/// values are channel-last, so that this moves them.
class Reshape final : public OwnLayer {
public:
    /// Nothing when the layer is no Reshape.
    static std::unique_ptr<Reshape> of(const Layer& layer, const Shape& input, const Shape& output);

    Reshape(const Shape& input, const Shape& output);

    void run(const float* input, float* output) override;

private:
    /// For each output value, in memory order, where it lies in the input's memory.
    std::vector<std::size_t> sources_;
};

} // namespace kestova::inference
