// A depthwise net through ncnn's interface, beside the same graph on bare XNNPACK. Aim: at
// most 1.2.

#include "side_by_side.h"
#include "support/engine/mats.h"
#include "support/engine/net_builder.h"

#include <xnnpack.h>

#include <array>
#include <cmath>
#include <deque>
#include <limits>

namespace kestova::test {
namespace {

/// A convolution with ReLU, padded to keep its size.
struct Step {
    std::size_t inputs;
    std::size_t outputs;
    std::uint32_t kernel;
    std::uint32_t stride;
    std::uint32_t groups;

    // Equal weights that add up to 1 for each output, so a layer averages what it sees and values
    // neither explode nor die out over the layers. A 1 x 1 kernel over 8 inputs has eight weights
    // of 0.125; a depthwise 3 x 3 has nine of 1/9.
    Floats weights() const {
        const std::size_t perOutput = inputs / groups * kernel * kernel;
        return Floats(outputs * perOutput, 1.0F / static_cast<float>(perOutput));
    }
};

/// Nineteen layers.
std::vector<Step> stepsFor(std::size_t channels) {
    // One ordinary convolution, then nine pairs, which makes 1 + 2 * 9 = 19. In each pair a
    // depthwise 3 x 3 applies the stride and a 1 x 1 changes the number of channels.
    std::vector<Step> steps{{channels, 8, 3, 2, 1}};
    for (const auto& [outputs, stride] : {std::pair{16U, 1U},
                                          {24U, 2U},
                                          {24U, 1U},
                                          {32U, 2U},
                                          {32U, 1U},
                                          {64U, 2U},
                                          {64U, 1U},
                                          {96U, 2U},
                                          {96U, 1U}}) {
        const std::size_t inputs = steps.back().outputs;
        steps.push_back({inputs, inputs, 3, stride, static_cast<std::uint32_t>(inputs)});
        steps.push_back({inputs, outputs, 1, 1, 1});
    }
    return steps;
}

// A plain chain: step i reads blob i and writes blob i + 1, so the last blob's number equals the
// number of steps. The numbered parameters are ncnn's stride, padding, groups and activation,
// where 1 is ReLU. Biases are zero, as in BareNet.
NetFiles netOf(const std::vector<Step>& steps) {
    NetBuilder net;
    int blob = 0;
    for (const Step& step : steps) {
        const auto kernel = static_cast<int>(step.kernel);
        net.convolution(blob, blob + 1, kernel, step.weights(), Floats(step.outputs),
                        {{3, static_cast<int>(step.stride)},
                         {4, kernel / 2},
                         {7, static_cast<int>(step.groups)},
                         {9, 1}},
                        LayerKind::DepthWise);
        ++blob;
    }
    return net.build();
}

/// Its input is already channel-last, and nobody copies its output.
class BareNet {
public:
    // XNNPACK may read a little past the end of an input, hence the extra room. The input is all
    // ones, like the one ncnn gets, so the different channel order of the two cannot change the
    // result.
    BareNet(const std::vector<Step>& steps, std::size_t side)
        : input_(side * side * steps[0].inputs + XNN_EXTRA_BYTES, 1) {
        xnn_initialize(nullptr);
        xnn_create_subgraph(2, 0, &subgraph_);
        std::uint32_t value =
            tensor({1, side, side, steps[0].inputs}, nullptr, 0, XNN_VALUE_FLAG_EXTERNAL_INPUT);
        for (const Step& step : steps) {
            // The side after padding by half the kernel, rounded up: 112 becomes 56, and 7 becomes
            // 4 at stride 2.
            side = (side - 1) / step.stride + 1;
            // The last step is told by its address, not its values, and writes to external value
            // 1; the others write to internal tensors.
            const std::uint32_t result = &step == &steps.back()
                                             ? tensor({1, side, side, step.outputs}, nullptr, 1,
                                                      XNN_VALUE_FLAG_EXTERNAL_OUTPUT)
                                             : tensor({1, side, side, step.outputs}, nullptr);
            convolve(step, value, result);
            value = result;
        }
        output_.resize(side * side * steps.back().outputs);
        // The runtime keeps these addresses, so neither vector may be resized after this.
        const std::array<xnn_external_value, 2> buffers{{{0, input_.data()}, {1, output_.data()}}};
        xnn_create_runtime(subgraph_, &runtime_);
        xnn_setup_runtime(runtime_, buffers.size(), buffers.data());
    }

    ~BareNet() {
        xnn_delete_runtime(runtime_);
        xnn_delete_subgraph(subgraph_);
    }

    /// The first value of the output.
    float run() {
        xnn_invoke_runtime(runtime_);
        return output_[0];
    }

private:
    std::uint32_t tensor(std::initializer_list<std::size_t> dims, const float* data,
                         std::uint32_t externalId = XNN_INVALID_VALUE_ID, std::uint32_t flags = 0) {
        std::uint32_t id = 0;
        xnn_define_tensor_value(subgraph_, xnn_datatype_fp32, dims.size(), dims.begin(), data,
                                externalId, flags, &id);
        return id;
    }

    // XNNPACK refers to the weights and biases without copying them, so `constants_` must hold
    // them as long as the runtime lives. A deque does not move its elements when it grows. The
    // filter's order is output, height, width, input. The bounds 0 and infinity at the end are the
    // ReLU.
    void convolve(const Step& step, std::uint32_t input, std::uint32_t output) {
        const std::uint32_t pad = step.kernel / 2;
        const std::uint32_t filter =
            tensor({step.outputs, step.kernel, step.kernel, step.inputs / step.groups},
                   constants_.emplace_back(step.weights()).data());
        // One zero for each output channel.
        const std::uint32_t bias =
            tensor({step.outputs}, constants_.emplace_back(step.outputs).data());
        xnn_define_convolution_2d(
            subgraph_, pad, pad, pad, pad, step.kernel, step.kernel, step.stride, step.stride, 1, 1,
            step.groups, step.inputs / step.groups, step.outputs / step.groups, 0,
            std::numeric_limits<float>::infinity(), input, filter, bias, output, 0);
    }

    Floats input_;
    Floats output_;
    std::deque<Floats> constants_;
    xnn_subgraph_t subgraph_ = nullptr;
    xnn_runtime_t runtime_ = nullptr;
};

void netAgainstBareXnnpack(benchmark::State& state, int side, int channels) {
    const std::vector<Step> steps = stepsFor(static_cast<std::size_t>(channels));
    const auto lastBlob = static_cast<int>(steps.size());
    const ncnn::Mat input =
        matOf(side, side, Floats(static_cast<std::size_t>(side * side * channels), 1));
    BareNet bare(steps, static_cast<std::size_t>(side));
    ncnn::Net net;
    // Compares the first output value of both, with a relative tolerance of 1e-4, so that a graph
    // built differently on one side does not pass as a difference in speed. It also runs each net
    // once before the clock starts.
    if (!load(net, netOf(steps)) ||
        std::abs(run(net, input, lastBlob)[0] / bare.run() - 1) > 1e-4) {
        return state.SkipWithError("the two graphs differ");
    }
    measureSideBySide(
        state, [&] { run(net, input, lastBlob); }, [&] { bare.run(); });
}

BENCHMARK_CAPTURE(netAgainstBareXnnpack, 112x112x1, 112, 1);
BENCHMARK_CAPTURE(netAgainstBareXnnpack, 256x256x3, 256, 3);

} // namespace
} // namespace kestova::test
