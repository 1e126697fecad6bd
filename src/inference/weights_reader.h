#pragma once

#include "inference/graph.h"

#include <datareader.h>

namespace kestova::inference {

/// Fills in the weights of every layer. False when the data is cut short, has an unknown tag or
/// holds a value that is not finite: the kernels' clamps would turn a NaN into a plausible number.
bool readWeights(const ncnn::DataReader& reader, Graph& graph);

} // namespace kestova::inference
