#pragma once

#include "inference/graph.h"
#include "inference/layout.h"
#include "inference/own_layer.h"
#include "inference/subgraph_builder.h"

#include <mat.h>
#include <pthreadpool.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kestova::inference {

/// A net made ready for one shape of input: the steps of a run, and the buffers between them and at
/// its edges.
class Plan {
public:
    /// `outputs` are blobs that the graph writes. Nothing when the input does not suit the layers.
    static std::optional<Plan> make(const Graph& graph, const Shape& input,
                                    const std::set<int>& outputs, int maxThreads);

    const Shape& inputShape() const { return inputShape_; }

    /// The outputs by blob; empty on failure. `input` has the plan's shape.
    std::map<int, ncnn::Mat> run(const ncnn::Mat& input);

private:
    struct Output {
        int blob = 0;
        Shape shape;
        std::size_t buffer = 0;
    };

    /// A stretch of layers that XNNPACK runs, or one layer that runs on a kernel of our own.
    struct Step {
        Runtime runtime;
        std::unique_ptr<OwnLayer> own;
        std::size_t from = 0;
        /// The last input's, for a layer of two.
        std::size_t second = 0;
        std::size_t to = 0;
        /// The runtime's external values, by its own ids: the buffers that they live in.
        std::vector<std::size_t> buffers;
    };

    struct ThreadPoolDeleter {
        void operator()(pthreadpool_t pool) const { pthreadpool_destroy(pool); }
    };

    Plan() = default;
    bool bindBuffers();
    bool firstStepReadsPlanes() const;

    Shape inputShape_;
    /// The first is the input.
    std::vector<std::vector<float>> buffers_;
    std::vector<Output> outputs_;
    std::vector<Step> steps_;
    /// The first step reads the input's planes itself, and nothing else reads the input.
    bool readsPlanes_ = false;
    std::unique_ptr<pthreadpool, ThreadPoolDeleter> threads_;
};

} // namespace kestova::inference
