/*
 * Checks weights, blobs and input shapes against a graph that was read from the structure alone,
 * without running anything.
 */
#include "inference/net_fit.h"

#include "inference/shape_inference.h"
#include "inference/structure_reader.h"
#include "inference/weights_reader.h"

#include <algorithm>
#include <utility>

namespace kestova::inference {

std::optional<NetFit> NetFit::read(const ncnn::DataReader& structure) {
    std::optional<Graph> graph = readStructure(structure);
    return graph ? std::optional(NetFit(std::move(*graph))) : std::nullopt;
}

// The graph is constant once held, so copies of a `NetFit` can share it.
NetFit::NetFit(Graph graph) : graph_(std::make_shared<const Graph>(std::move(graph))) {}

bool NetFit::admits(const ncnn::DataReader& weights) const {
    return checkWeights(weights, *graph_);
}

bool NetFit::writes(int blob) const {
    return std::ranges::any_of(graph_->layers, [blob](const Layer& layer) {
        return std::ranges::count(layer.outputs, blob) > 0;
    });
}

bool NetFit::suits(const ncnn::Mat& input) const {
    // Emptiness is tested first, so shapes are inferred only from an input that holds values.
    return !input.empty() && inferShapes(*graph_, Shape::of(input)).has_value();
}

} // namespace kestova::inference
