#pragma once

#include "inference/graph.h"

#include <datareader.h>

#include <cstdint>
#include <span>

namespace kestova::inference {

/// Fills in the weights of every layer. False when the data is cut short, has an unknown tag or
/// holds a value that is not finite: the kernels' clamps would turn a NaN into a plausible number.
bool readWeights(const ncnn::DataReader& reader, Graph& graph);

/// Whether `readWeights` would take the data, without keeping any of it: for a check before
/// another runtime reads the same weights.
bool checkWeights(const ncnn::DataReader& reader, const Graph& graph);

/// Widens 16-bit floats, exactly; infinities and NaNs become NaNs. `values` holds as many.
void fromHalves(std::span<const std::uint16_t> halves, std::span<float> values);

} // namespace kestova::inference
