#pragma once

#include "inference/graph.h"
#include "inference/layout.h"

#include <xnnpack.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

namespace kestova::inference {

struct RuntimeDeleter {
    void operator()(xnn_runtime_t runtime) const { xnn_delete_runtime(runtime); }
};
using Runtime = std::unique_ptr<xnn_runtime, RuntimeDeleter>;

/// A value of the subgraph.
struct Tensor {
    std::uint32_t id = XNN_INVALID_VALUE_ID;
    Shape shape;
};

/// Translates layers into XNNPACK's nodes. A step that XNNPACK refuses makes `build` fail.
/// The layers must outlive the builder, and their shapes must come from `inferShapes`.
class SubgraphBuilder {
public:
    explicit SubgraphBuilder(std::uint32_t externalCount);

    /// A value in the caller's memory. `flags` say whether it is an input or an output.
    Tensor external(const Shape& shape, std::uint32_t externalId, std::uint32_t flags);
    Tensor internal(const Shape& shape);

    /// `lastInput` is the second operand of a layer that has two.
    void add(const Layer& layer, const Tensor& input, const Tensor& lastInput,
             const Tensor& output);

    /// Null on failure.
    Runtime build(pthreadpool_t threads);

private:
    struct SubgraphDeleter {
        void operator()(xnn_subgraph_t subgraph) const { xnn_delete_subgraph(subgraph); }
    };

    void addWeighted(const Layer& layer, const Tensor& input, const Tensor& output);
    void addConvolution(const Layer& layer, const Tensor& input, const Tensor& output);
    void addInnerProduct(const Layer& layer, const Tensor& input, const Tensor& output);
    void addPooling(const Layer& layer, const Tensor& input, const Tensor& output);
    void addEmptyWindows(const Layer& layer, const Tensor& input, const Shape& inside,
                         const Tensor& output);
    void addSubsampling(std::uint32_t stride, const Tensor& input, const Tensor& output);
    void addBinary(Operation operation, const Tensor& input, const Tensor& lastInput,
                   const Tensor& output);
    void addActivation(const Activation& activation, const Tensor& input, const Tensor& output);
    void addAcrossChannels(const Layer& layer, const Tensor& input, const Tensor& output);
    void addReshape(const Tensor& input, const Tensor& output);

    std::uint32_t constant(std::initializer_list<std::size_t> dims,
                           const std::vector<float>& values);
    const std::vector<float>& keep(std::vector<float> values);
    void check(xnn_status status) { failed_ = failed_ || status != xnn_status_success; }

    std::unique_ptr<xnn_subgraph, SubgraphDeleter> subgraph_;
    /// Weights made for this subgraph. XNNPACK packs its own copy in `build`.
    std::deque<std::vector<float>> kept_;
    /// The highest value that a convolution or a dense layer stores in each of its outputs.
    std::map<std::uint32_t, float> ceilings_;
    bool failed_ = false;
};

} // namespace kestova::inference
