#pragma once

#include "inference/graph.h"
#include "inference/layout.h"

#include <optional>
#include <vector>

namespace kestova::inference {

/// The shape of every blob, by index, for one shape of input. Nothing when a layer does not suit
/// what it is fed, or when a run would need an unreasonable amount of memory.
std::optional<std::vector<Shape>> inferShapes(const Graph& graph, const Shape& input);

} // namespace kestova::inference
