/*
 * Answers `run` with a plan kept for the input's shape, or builds one. Nothing runs before
 * `loadWeights` succeeds. New weights and a newly exposed blob both empty the list, since a plan
 * is made from the graph and the output set of its moment.
 */
#include "inference/model.h"

#include "inference/weights_reader.h"

#include <algorithm>
#include <utility>

namespace kestova::inference {
namespace {

/// Enough for the levels of the face detector's pyramid, upright and on its side.
constexpr std::size_t kMaxPlans = 12;

bool startXnnpack() {
    static const bool started = xnn_initialize(nullptr) == xnn_status_success;
    return started;
}

} // namespace

Model::Model(Graph graph, int threadCount) : graph_(std::move(graph)), threadCount_(threadCount) {
    for (const Layer& layer : graph_.layers) {
        // Inputs leave the set and outputs enter it, so the blobs left over are those that no
        // later layer reads. This relies on writers coming before readers.
        for (const int blob : layer.inputs) {
            outputs_.erase(blob);
        }
        outputs_.insert(layer.outputs.begin(), layer.outputs.end());
    }
}

bool Model::loadWeights(const ncnn::DataReader& reader) {
    plans_.clear();
    hasWeights_ = readWeights(reader, graph_);
    return hasWeights_;
}

std::map<int, ncnn::Mat> Model::run(const ncnn::Mat& input, int wanted) {
    if (!hasWeights_ || input.empty() || !expose(wanted) || !startXnnpack()) {
        return {};
    }
    Plan* plan = planFor(Shape::of(input));
    return plan ? plan->run(input) : std::map<int, ncnn::Mat>{};
}

bool Model::expose(int blob) {
    if (outputs_.contains(blob)) {
        return true;
    }
    const bool isWritten = std::ranges::any_of(graph_.layers, [blob](const Layer& layer) {
        return std::ranges::count(layer.outputs, blob) > 0;
    });
    if (isWritten) {
        outputs_.insert(blob);
        plans_.clear();
    }
    return isWritten;
}

Plan* Model::planFor(const Shape& input) {
    if (const auto known = std::ranges::find(plans_, input, &Plan::inputShape);
        known != plans_.end()) {
        // Splicing relinks the node without moving the plan.
        plans_.splice(plans_.begin(), plans_, known);
        return &plans_.front();
    }
    std::optional<Plan> plan = Plan::make(graph_, input, outputs_, threadCount_);
    if (!plan) {
        return nullptr;
    }
    // Evicts the least recently used plan, and only once the new one exists, so a shape that fails
    // costs no kept plan.
    if (plans_.size() == kMaxPlans) {
        plans_.pop_back();
    }
    return &plans_.emplace_front(std::move(*plan));
}

} // namespace kestova::inference
