#include "inference/plan.h"

#include "inference/shape_inference.h"

#include <algorithm>

namespace kestova::inference {
namespace {

/// Kernels may read this far past the end of a buffer.
constexpr std::size_t kSpareValues = XNN_EXTRA_BYTES / sizeof(float);

/// A few milliseconds of multiplications. The pool's threads wait for each other after every layer,
/// spinning: a smaller net gains nothing from them, and stalls when the machine is busy.
constexpr std::size_t kWorkWorthSharing = 1 << 27;

/// The step of the Input layer, which nothing runs.
constexpr int kNoStep = -1;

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

bool runsNode(const Layer& layer) {
    return !layer.inputs.empty() && !layer.isAlias();
}

/// How a plan's layers fall into steps, and which values live in the plan's own buffers.
struct Layout {
    const Graph& graph;
    const std::vector<Shape>& shapes;
    std::map<int, int> origins;
    /// By layer.
    std::vector<int> stepOf;
    /// By origin.
    std::map<int, std::size_t> bufferOf;

    const Shape& shapeOf(int blob) const { return shapes[static_cast<std::size_t>(blob)]; }
    int originOf(int blob) const { return origins.at(blob); }

    /// The values that a step reads from another, or from the input.
    std::set<int> crossingValues() const {
        std::map<int, int> producers;
        std::set<int> crossing;
        for (std::size_t i = 0; i < graph.layers.size(); ++i) {
            const Layer& layer = graph.layers[i];
            if (!runsNode(layer)) {
                continue;
            }
            for (const int blob : layer.inputs) {
                const auto producer = producers.find(originOf(blob));
                if (producer == producers.end() || producer->second != stepOf[i]) {
                    crossing.insert(originOf(blob));
                }
            }
            for (const int blob : layer.outputs) {
                producers[blob] = stepOf[i];
            }
        }
        return crossing;
    }
};

/// Builds the runtime of one stretch of layers; `externals` receives, by the runtime's ids, the
/// buffers of its external values. Null, with `failed`, when XNNPACK refuses a step.
Runtime buildStretch(const Layout& layout, int step, std::vector<std::size_t>& externals,
                     pthreadpool_t threads, bool& failed) {
    std::map<int, std::uint32_t> localIds;
    std::set<int> written;
    std::size_t nodes = 0;
    for (std::size_t i = 0; i < layout.graph.layers.size(); ++i) {
        const Layer& layer = layout.graph.layers[i];
        if (layout.stepOf[i] != step || !runsNode(layer)) {
            continue;
        }
        ++nodes;
        written.insert(layer.outputs.begin(), layer.outputs.end());
        for (const auto* blobs : {&layer.inputs, &layer.outputs}) {
            for (const int blob : *blobs) {
                const int origin = layout.originOf(blob);
                const auto buffer = layout.bufferOf.find(origin);
                if (buffer != layout.bufferOf.end() && !localIds.contains(origin)) {
                    localIds[origin] = static_cast<std::uint32_t>(externals.size());
                    externals.push_back(buffer->second);
                }
            }
        }
    }
    if (nodes == 0) {
        return nullptr;
    }

    SubgraphBuilder builder(static_cast<std::uint32_t>(localIds.size()));
    std::map<int, std::uint32_t> ids;
    for (const auto& [origin, localId] : localIds) {
        ids[origin] = builder
                          .external(layout.shapeOf(origin), localId,
                                    written.contains(origin) ? XNN_VALUE_FLAG_EXTERNAL_OUTPUT
                                                             : XNN_VALUE_FLAG_EXTERNAL_INPUT)
                          .id;
    }
    const auto tensorOf = [&](int blob) {
        const int origin = layout.originOf(blob);
        if (!ids.contains(origin)) {
            ids[origin] = builder.internal(layout.shapeOf(origin)).id;
        }
        return Tensor{ids.at(origin), layout.shapeOf(blob)};
    };
    for (std::size_t i = 0; i < layout.graph.layers.size(); ++i) {
        const Layer& layer = layout.graph.layers[i];
        if (layout.stepOf[i] == step && runsNode(layer)) {
            const Tensor input = tensorOf(layer.inputs.front());
            const Tensor lastInput = tensorOf(layer.inputs.back());
            builder.add(layer, input, lastInput, tensorOf(layer.outputs.front()));
        }
    }
    Runtime runtime = builder.build(threads);
    failed = !runtime;
    return runtime;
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
    Layout layout{graph, *shapes, findOrigins(graph), std::vector<int>(graph.layers.size()), {}};
    // A layer of our own is a step by itself, with the layer after it if its kernel takes that
    // over; the layers between such steps make one step each.
    bool afterOwn = true;
    std::vector<bool> absorbed(graph.layers.size());
    for (std::size_t i = 0; i < graph.layers.size(); ++i) {
        const Layer& layer = graph.layers[i];
        if (layer.inputs.empty()) {
            layout.stepOf[i] = kNoStep;
            continue;
        }
        std::unique_ptr<OwnLayer> own = ownLayerFor(layer, layout.shapeOf(layer.inputs.front()),
                                                    layout.shapeOf(layer.outputs.front()));
        if (own || afterOwn) {
            plan.steps_.emplace_back();
        }
        afterOwn = own != nullptr;
        const int step = static_cast<int>(plan.steps_.size()) - 1;
        layout.stepOf[i] = step;
        // A blob feeds one layer at most, so the next layer alone reads this one's output when it
        // takes it, and only a wanted output must still be written.
        if (own && i + 1 < graph.layers.size() && layer.outputs.size() == 1 &&
            !outputs.contains(layer.outputs.front())) {
            const Layer& next = graph.layers[i + 1];
            if (next.inputs.size() == 1 && next.outputs.size() == 1 &&
                next.inputs.front() == layer.outputs.front() && own->absorb(next)) {
                ++i;
                layout.stepOf[i] = step;
                absorbed[i] = true;
            }
        }
        plan.steps_.back().own = std::move(own);
    }

    const auto buffer = [&](int origin) {
        const auto [entry, isNew] = layout.bufferOf.emplace(origin, plan.buffers_.size());
        if (isNew) {
            plan.buffers_.emplace_back(layout.shapeOf(origin).size() + kSpareValues);
        }
        return entry->second;
    };
    buffer(graph.inputBlob());
    for (const int blob : outputs) {
        plan.outputs_.push_back({blob, layout.shapeOf(blob), buffer(layout.originOf(blob))});
    }
    for (const int origin : layout.crossingValues()) {
        buffer(origin);
    }
    for (std::size_t i = 0; i < graph.layers.size(); ++i) {
        const Layer& layer = graph.layers[i];
        if (layout.stepOf[i] != kNoStep) {
            Step& step = plan.steps_[static_cast<std::size_t>(layout.stepOf[i])];
            if (step.own && !absorbed[i]) {
                step.from = buffer(layout.originOf(layer.inputs.front()));
                step.second = buffer(layout.originOf(layer.inputs.back()));
            }
            if (step.own) {
                step.to = buffer(layer.outputs.front());
            }
        }
    }

    if (maxThreads > 1 && countMultiplications(graph, *shapes) >= kWorkWorthSharing) {
        plan.threads_.reset(pthreadpool_create(static_cast<std::size_t>(maxThreads)));
    }
    for (std::size_t index = 0; index < plan.steps_.size(); ++index) {
        Step& step = plan.steps_[index];
        bool failed = false;
        if (!step.own) {
            step.runtime = buildStretch(layout, static_cast<int>(index), step.buffers,
                                        plan.threads_.get(), failed);
        }
        if (failed) {
            return std::nullopt;
        }
    }
    // Such as a stretch of Splits alone.
    std::erase_if(plan.steps_, [](const Step& step) { return !step.own && !step.runtime; });
    if (!plan.bindBuffers()) {
        return std::nullopt;
    }
    plan.readsPlanes_ = plan.firstStepReadsPlanes();
    return plan;
}

std::map<int, ncnn::Mat> Plan::run(const ncnn::Mat& input) {
    auto step = steps_.begin();
    if (readsPlanes_) {
        step->own->runOnPlanes(input, buffers_[step->to].data());
        ++step;
    } else {
        toChannelLast(input, buffers_.front().data());
    }
    for (; step != steps_.end(); ++step) {
        if (step->own) {
            step->own->runPair(buffers_[step->from].data(), buffers_[step->second].data(),
                               buffers_[step->to].data());
        } else if (step->runtime && xnn_invoke_runtime(step->runtime.get()) != xnn_status_success) {
            return {};
        }
    }
    std::map<int, ncnn::Mat> results;
    for (const Output& output : outputs_) {
        results[output.blob] = toPlanar(buffers_[output.buffer].data(), output.shape);
    }
    return results;
}

bool Plan::firstStepReadsPlanes() const {
    constexpr std::size_t kInput = 0;
    const auto readsInput = [kInput](const Step& step) {
        return step.own ? step.from == kInput || step.second == kInput
                        : std::ranges::count(step.buffers, kInput) > 0;
    };
    return !steps_.empty() && steps_.front().own && steps_.front().from == kInput &&
           steps_.front().own->readsPlanes() &&
           std::none_of(steps_.begin() + 1, steps_.end(), readsInput) &&
           std::ranges::none_of(outputs_,
                                [](const Output& output) { return output.buffer == kInput; });
}

bool Plan::bindBuffers() {
    return std::ranges::all_of(steps_, [this](Step& step) {
        if (!step.runtime) {
            return true;
        }
        std::vector<xnn_external_value> values;
        for (const std::size_t buffer : step.buffers) {
            values.push_back({static_cast<std::uint32_t>(values.size()), buffers_[buffer].data()});
        }
        return xnn_setup_runtime(step.runtime.get(), values.size(), values.data()) ==
               xnn_status_success;
    });
}

} // namespace kestova::inference
