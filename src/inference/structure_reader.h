#pragma once

#include "inference/graph.h"

#include <datareader.h>

#include <optional>

namespace kestova::inference {

/// Reads a net's layers, without their weights. Nothing when the data is cut short, oversized,
/// cyclic, or names a layer or a parameter that is not supported.
std::optional<Graph> readStructure(const ncnn::DataReader& reader);

} // namespace kestova::inference
