#include "inference/plan.h"

#include "inference/shape_inference.h"

namespace kestova::inference {
namespace {

/// Kernels may read this far past the end of a buffer.
constexpr std::size_t kSpareValues = XNN_EXTRA_BYTES / sizeof(float);

/// A few milliseconds of multiplications. The pool's threads wait for each other after every layer,
/// spinning: a smaller net gains nothing from them, and stalls when the machine is busy.
constexpr std::size_t kWorkWorthSharing = 1 << 27;

std::size_t countMultiplications(const Graph& graph, const std::vector<Shape>& shapes) {
    std::size_t count = 0;
    for (const Layer& layer : graph.layers) {
        count +=
            layer.weights.size() * shapes[static_cast<std::size_t>(layer.outputs.front())].area();
    }
    return count;
}

/// For each blob, the blob whose values it names: itself, unless a Split or a Flatten wrote it.
std::map<int, int> findOrigins(const Graph& graph) {
    std::map<int, int> origins;
    for (const Layer& layer : graph.layers) {
        for (const int blob : layer.outputs) {
            origins[blob] = layer.isAlias() ? origins.at(layer.inputs.front()) : blob;
        }
    }
    return origins;
}

/// `externalIds` holds the blobs that live in the plan's own buffers.
Runtime buildRuntime(const Graph& graph, const std::vector<Shape>& shapes,
                     const std::map<int, std::uint32_t>& externalIds, pthreadpool_t threads) {
    SubgraphBuilder builder(static_cast<std::uint32_t>(externalIds.size()));
    std::map<int, Tensor> tensors;
    const auto define = [&](const Layer& layer, int blob) {
        const Shape& shape = shapes[static_cast<std::size_t>(blob)];
        if (layer.isAlias()) {
            return Tensor{tensors.at(layer.inputs.front()).id, shape};
        }
        const auto external = externalIds.find(blob);
        if (external == externalIds.end()) {
            return builder.internal(shape);
        }
        return builder.external(
            shape, external->second,
            layer.inputs.empty() ? XNN_VALUE_FLAG_EXTERNAL_INPUT : XNN_VALUE_FLAG_EXTERNAL_OUTPUT);
    };
    for (const Layer& layer : graph.layers) {
        for (const int blob : layer.outputs) {
            tensors[blob] = define(layer, blob);
        }
        if (!layer.inputs.empty()) {
            builder.add(layer, tensors.at(layer.inputs.front()), tensors.at(layer.inputs.back()),
                        tensors.at(layer.outputs.front()));
        }
    }
    return builder.build(threads);
}

} // namespace

std::optional<Plan> Plan::make(const Graph& graph, const Shape& input, const std::set<int>& outputs,
                               int maxThreads) {
    const std::optional<std::vector<Shape>> shapes = inferShapes(graph, input);
    if (!shapes) {
        return std::nullopt;
    }

    Plan plan;
    plan.inputShape_ = input;
    plan.buffers_.emplace_back(input.size() + kSpareValues);
    std::map<int, std::uint32_t> externalIds{{graph.inputBlob(), 0}};
    const std::map<int, int> origins = findOrigins(graph);
    for (const int blob : outputs) {
        const Shape& shape = (*shapes)[static_cast<std::size_t>(blob)];
        const auto [external, isNew] = externalIds.emplace(origins.at(blob), externalIds.size());
        if (isNew) {
            plan.buffers_.emplace_back(shape.size() + kSpareValues);
        }
        plan.outputs_.push_back({blob, shape, external->second});
    }

    // A net that only renames its input has nothing to run.
    if (externalIds.size() == 1) {
        return plan;
    }
    if (maxThreads > 1 && countMultiplications(graph, *shapes) >= kWorkWorthSharing) {
        plan.threads_.reset(pthreadpool_create(static_cast<std::size_t>(maxThreads)));
    }
    plan.runtime_ = buildRuntime(graph, *shapes, externalIds, plan.threads_.get());
    if (!plan.runtime_ || !plan.bindBuffers()) {
        return std::nullopt;
    }
    return plan;
}

std::map<int, ncnn::Mat> Plan::run(const ncnn::Mat& input) {
    toChannelLast(input, buffers_.front().data());
    if (runtime_ && xnn_invoke_runtime(runtime_.get()) != xnn_status_success) {
        return {};
    }
    std::map<int, ncnn::Mat> results;
    for (const Output& output : outputs_) {
        results[output.blob] = toPlanar(buffers_[output.buffer].data(), output.shape);
    }
    return results;
}

bool Plan::bindBuffers() {
    std::vector<xnn_external_value> values;
    for (std::vector<float>& buffer : buffers_) {
        values.push_back({static_cast<std::uint32_t>(values.size()), buffer.data()});
    }
    return xnn_setup_runtime(runtime_.get(), values.size(), values.data()) == xnn_status_success;
}

} // namespace kestova::inference
