/*
 * Turns layers, one at a time, into nodes of one XNNPACK subgraph and compiles that into a
 * runtime. The caller first defines the values, then passes them to `add`, which picks a
 * translation by layer type, and finishes with `build`. A convolution or dense layer must be added
 * before the activation that reads it, since `ceilings_` carries its upper bound from one to the
 * other. A refused step after construction throws nothing: `check` latches `failed_`, later steps
 * still run, and `build` returns null. Weights are handed over by pointer, so reordered or
 * generated ones stay in `kept_`.
 */
#include "inference/subgraph_builder.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <utility>

namespace kestova::inference {
namespace {

using Kind = Activation::Kind;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The defaults clamp nothing. Leaky and Sigmoid also get them, because they cannot be expressed as
// a range and run as nodes of their own.
struct Limits {
    float min = -kInfinity;
    float max = kInfinity;
};

/// The part of an activation that a kernel applies as it stores its result.
Limits limitsOf(const Activation& activation) {
    if (activation.kind == Kind::ReLU) {
        return {0, kInfinity};
    }
    if (activation.kind == Kind::Clip) {
        return {activation.min, activation.max};
    }
    return {};
}

// Batch, height, width, channels, with a batch of 1. A flat shape keeps its height and width here,
// which is why `addAcrossChannels` has to reshape it.
std::array<std::size_t, 4> dimsOf(const Shape& shape) {
    return {1, shape.height, shape.width, shape.channels};
}

template <typename Integer>
std::uint32_t u32(Integer value) {
    return static_cast<std::uint32_t>(value);
}

/// How many of a side's windows start inside it.
std::size_t windowsInside(std::size_t inputSide, std::size_t outputSide, std::size_t stride) {
    // Starts lie at multiples of the stride, so a side of 4 with stride 2 has starts 0 and 2: (4 -
    // 1) / 2 + 1 = 2. If the output side is 3, its third window would start at 4, past the last
    // index 3, and the result is 2. The input side must be at least 1, or the unsigned subtraction
    // wraps.
    return std::min(outputSide, (inputSide - 1) / stride + 1);
}

/// How far the last window hangs over the edge.
std::uint32_t overhang(std::size_t inputSide, std::size_t outputSide, std::size_t kernel,
                       std::size_t stride) {
    // A side of 5 with three windows of 2 and stride 2 reaches (3 - 1) * 2 + 2 = 6, so one element
    // of padding is needed. When the windows end before the edge, the result is 0 instead of a
    // wrapped difference.
    const std::size_t reach = (outputSide - 1) * stride + kernel;
    return reach > inputSide ? u32(reach - inputSide) : 0;
}

} // namespace

// Ids below `externalCount` are reserved for values made by `external`; XNNPACK numbers the others
// itself. This is the one failure that throws, so the other methods can count on a subgraph being
// there.
SubgraphBuilder::SubgraphBuilder(std::uint32_t externalCount) {
    xnn_subgraph_t subgraph = nullptr;
    if (xnn_create_subgraph(externalCount, 0, &subgraph) != xnn_status_success) {
        throw std::bad_alloc();
    }
    subgraph_.reset(subgraph);
}

Tensor SubgraphBuilder::external(const Shape& shape, std::uint32_t externalId,
                                 std::uint32_t flags) {
    Tensor tensor{.shape = shape};
    const auto dims = dimsOf(shape);
    // The null data pointer marks a value that is filled at run time, unlike those of `constant`.
    check(xnn_define_tensor_value(subgraph_.get(), xnn_datatype_fp32, dims.size(), dims.data(),
                                  nullptr, externalId, flags, &tensor.id));
    return tensor;
}

// The invalid id asks XNNPACK to choose a fresh one, and without flags the value is neither an
// input nor an output of the subgraph.
Tensor SubgraphBuilder::internal(const Shape& shape) {
    return external(shape, XNN_INVALID_VALUE_ID, 0);
}

void SubgraphBuilder::add(const Layer& layer, const Tensor& input, const Tensor& lastInput,
                          const Tensor& output) {
    switch (layer.type) {
    case LayerType::Convolution:
    case LayerType::ConvolutionDepthWise:
    case LayerType::InnerProduct:
        return addWeighted(layer, input, output);
    case LayerType::Pooling:
        return addPooling(layer, input, output);
    case LayerType::ReLU:
    case LayerType::Sigmoid:
        return addActivation(layer.activation, input, output);
    case LayerType::PReLU:
    case LayerType::Softmax:
        return addAcrossChannels(layer, input, output);
    case LayerType::BinaryOp:
        return addBinary(layer.operation, input, lastInput, output);
    case LayerType::Interp:
        // Half-pixel centres and clamped edges, as without either of XNNPACK's flags.
        return check(xnn_define_static_resize_bilinear_2d(subgraph_.get(), u32(layer.region.height),
                                                          u32(layer.region.width), input.id,
                                                          output.id, 0));
    // These types add no node and record no failure, so nothing here writes their output. The
    // caller has to provide for it.
    case LayerType::Crop:
    case LayerType::Reshape:
    case LayerType::GridSample:
    case LayerType::Input:
    case LayerType::Split:
    case LayerType::Flatten:
        return;
    }
}

Runtime SubgraphBuilder::build(pthreadpool_t threads) {
    xnn_runtime_t runtime = nullptr;
    // Workers sleep between runs: frames are far apart, and spinning would cost a core.
    if (!failed_) {
        // The weights behind the constants must still be alive here, as this call is what reads
        // and packs them.
        check(xnn_create_runtime_v2(subgraph_.get(), threads, XNN_FLAG_YIELD_WORKERS, &runtime));
    }
    return Runtime(runtime);
}

void SubgraphBuilder::addWeighted(const Layer& layer, const Tensor& input, const Tensor& output) {
    const Kind kind = layer.activation.kind;
    // ReLU and Clip are ranges, which the weighted node applies as it stores its sums. The other
    // two need the raw sums in an intermediate value first.
    const bool needsOwnNode = kind == Kind::Leaky || kind == Kind::Sigmoid;
    const Tensor sums = needsOwnNode ? internal(output.shape) : output;
    if (layer.isConvolution()) {
        addConvolution(layer, input, sums);
    } else {
        addInnerProduct(layer, input, sums);
    }
    if (needsOwnNode) {
        addActivation(layer.activation, sums, output);
    }
}

void SubgraphBuilder::addConvolution(const Layer& layer, const Tensor& input,
                                     const Tensor& output) {
    const Window& window = layer.window;
    const std::uint32_t groups = u32(layer.groups);
    const std::uint32_t padding = u32(window.padding);
    // Each filter sees only its own group's channels: 64 inputs in 2 groups give 32, and a
    // depthwise layer with as many groups as inputs gives 1. The group count must divide both
    // inputs and outputs, since the divisions truncate.
    const std::size_t groupInputs = input.shape.channels / groups;
    const std::size_t outputs = output.shape.channels;
    // The layer already holds its weights as output, window row, window column, input, the order
    // XNNPACK expects, so they are passed without a copy.
    const std::uint32_t filter =
        constant({outputs, u32(window.height), u32(window.width), groupInputs}, layer.weights);
    const std::uint32_t bias = constant({outputs}, layer.bias);
    const Limits limits = limitsOf(layer.activation);
    // Keyed by the value that this node writes, so only an activation reading that very value
    // finds it.
    ceilings_[output.id] = limits.max;
    check(xnn_define_convolution_2d(subgraph_.get(), padding, padding, padding, padding,
                                    u32(window.height), u32(window.width), u32(window.stride),
                                    u32(window.stride), u32(window.dilation), u32(window.dilation),
                                    groups, groupInputs, outputs / groups, limits.min, limits.max,
                                    input.id, filter, bias, output.id, 0));
}

void SubgraphBuilder::addInnerProduct(const Layer& layer, const Tensor& input,
                                      const Tensor& output) {
    const Shape& shape = input.shape;
    // A dense layer's weights follow the input channel by channel, while the tensor holds all
    // channels of one pixel together. With a single pixel both orders agree and the layer's own
    // vector serves. Both branches name vectors that outlive this call, so the reference copies
    // nothing.
    const std::vector<float>& weights =
        shape.area() == 1 ? layer.weights
                          : keep(toChannelLast(layer.weights, shape.channels, shape.area()));
    const std::uint32_t filter = constant({output.shape.channels, shape.size()}, weights);
    const std::uint32_t bias = constant({output.shape.channels}, layer.bias);
    const Limits limits = limitsOf(layer.activation);
    ceilings_[output.id] = limits.max;
    // The flag makes XNNPACK read the whole map as one row of `shape.size()` values. Otherwise the
    // node would work on the last dimension alone, pixel by pixel.
    check(xnn_define_fully_connected(subgraph_.get(), limits.min, limits.max, input.id, filter,
                                     bias, output.id, XNN_FLAG_TENSORFLOW_RESHAPE_2D));
}

void SubgraphBuilder::addPooling(const Layer& layer, const Tensor& input, const Tensor& output) {
    const Pooling& pooling = layer.pooling;
    if (pooling.global && pooling.mean) {
        return check(xnn_define_global_average_pooling_2d(subgraph_.get(), -kInfinity, kInfinity,
                                                          input.id, output.id, 0));
    }
    // A global maximum is an ordinary pooling whose window covers the input; the layer's own
    // window is not read for it.
    const std::uint32_t height =
        pooling.global ? u32(input.shape.height) : u32(layer.window.height);
    const std::uint32_t width = pooling.global ? u32(input.shape.width) : u32(layer.window.width);
    const std::uint32_t stride = pooling.global ? 1 : u32(layer.window.stride);
    const Shape inside{windowsInside(input.shape.height, output.shape.height, stride),
                       windowsInside(input.shape.width, output.shape.width, stride),
                       output.shape.channels, output.shape.flat};
    // This has to come before the other cases, which rely on every window starting inside the
    // input.
    if (inside != output.shape) {
        return addEmptyWindows(layer, input, inside, output);
    }
    // The maximum and the mean of one value are that value, so both kinds can take this path. A
    // global maximum over a 1 x 1 map also ends here, with stride 1.
    if (height * width == 1) {
        return addSubsampling(stride, input, output);
    }

    // Windows start at the first row and column, so padding goes only to the right and the bottom.
    const std::uint32_t right = overhang(input.shape.width, output.shape.width, width, stride);
    const std::uint32_t bottom = overhang(input.shape.height, output.shape.height, height, stride);
    if (pooling.mean) {
        check(xnn_define_average_pooling_2d(subgraph_.get(), 0, right, bottom, 0, height, width,
                                            stride, stride, -kInfinity, kInfinity, input.id,
                                            output.id, 0));
    } else {
        check(xnn_define_max_pooling_2d(subgraph_.get(), 0, right, bottom, 0, height, width, stride,
                                        stride, 1, 1, -kInfinity, kInfinity, input.id, output.id,
                                        0));
    }
}

// Rounding up can leave a last window that starts past the edge and holds no value. ncnn gives its
// maximum as the lowest float, and so does this; a mean of it fails the shapes.
void SubgraphBuilder::addEmptyWindows(const Layer& layer, const Tensor& input, const Shape& inside,
                                      const Tensor& output) {
    const Tensor pooled = internal(inside);
    // Recurses once at most: for the reduced shape, the count of windows inside equals the output,
    // so the call goes on to a real pooling.
    addPooling(layer, input, pooled);
    const std::array<std::size_t, 4> before{};
    // In the order of `dimsOf`. The differences cannot wrap, because `windowsInside` never exceeds
    // the output side.
    const std::array<std::size_t, 4> after{0, output.shape.height - inside.height,
                                           output.shape.width - inside.width, 0};
    check(xnn_define_static_constant_pad(subgraph_.get(), before.data(), after.data(),
                                         std::numeric_limits<float>::lowest(), pooled.id, output.id,
                                         0));
}

// XNNPACK refuses to pool a single value; a depthwise convolution with ones does the same.
void SubgraphBuilder::addSubsampling(std::uint32_t stride, const Tensor& input,
                                     const Tensor& output) {
    const std::size_t channels = input.shape.channels;
    // One group per channel, each with a single weight of 1 and a bias of 0, so an output pixel
    // copies the input pixel at its row and column times the stride.
    const std::uint32_t ones = constant({channels, 1, 1, 1}, keep(std::vector<float>(channels, 1)));
    const std::uint32_t zeros = constant({channels}, keep(std::vector<float>(channels, 0)));
    check(xnn_define_convolution_2d(subgraph_.get(), 0, 0, 0, 0, 1, 1, stride, stride, 1, 1,
                                    u32(channels), 1, 1, -kInfinity, kInfinity, input.id, ones,
                                    zeros, output.id, 0));
}

// A second operand with one value per channel has the shape 1 x 1 x 1 x channels, which XNNPACK
// broadcasts over the first.
void SubgraphBuilder::addBinary(Operation operation, const Tensor& input, const Tensor& lastInput,
                                const Tensor& output) {
    if (operation == Operation::Multiply) {
        check(xnn_define_multiply2(subgraph_.get(), -kInfinity, kInfinity, input.id, lastInput.id,
                                   output.id, 0));
    } else if (operation == Operation::Maximum) {
        check(xnn_define_maximum2(subgraph_.get(), input.id, lastInput.id, output.id, 0));
    } else {
        // Every operation not named above is added, so a new one needs its own branch.
        check(xnn_define_add2(subgraph_.get(), -kInfinity, kInfinity, input.id, lastInput.id,
                              output.id, 0));
    }
}

void SubgraphBuilder::addActivation(const Activation& activation, const Tensor& input,
                                    const Tensor& output) {
    const Limits limits = limitsOf(activation);
    // XNNPACK merges a clamp into the one that its input was stored with, and fails when the two
    // leave no value between them. Under a ceiling of 0, a ReLU gives zeros.
    const auto ceiling = ceilings_.find(input.id);
    // After a convolution clipped to at most 0, a ReLU has 0 <= 0 and must not become a clamp;
    // after one clipped at 6, 6 <= 0 is false and the clamp stays. An input without an entry has
    // no known ceiling.
    const bool isEmptyClamp = ceiling != ceilings_.end() && ceiling->second <= limits.min;
    if (activation.kind == Kind::Sigmoid) {
        check(xnn_define_sigmoid(subgraph_.get(), input.id, output.id, 0));
    } else if (activation.kind == Kind::Leaky || isEmptyClamp) {
        // Values at or below 0 are multiplied by the slope, so the zeros of an empty clamp rely on
        // a slope of 0.
        check(xnn_define_leaky_relu(subgraph_.get(), activation.slope, input.id, output.id, 0));
    } else {
        check(xnn_define_clamp(subgraph_.get(), limits.min, limits.max, input.id, output.id, 0));
    }
}

// PReLU and Softmax work along the channels, and every value of a flattened map is a channel.
void SubgraphBuilder::addAcrossChannels(const Layer& layer, const Tensor& input,
                                        const Tensor& output) {
    const Shape& shape = input.shape;
    // With an area of 1 the values already lie along the channels, and no reshape is needed.
    const bool isFlattenedMap = shape.flat && shape.area() > 1;
    const Tensor from = isFlattenedMap ? internal(Shape::vector(shape.size())) : input;
    const Tensor to = isFlattenedMap ? internal(from.shape) : output;
    if (isFlattenedMap) {
        addReshape(input, from);
    }

    if (layer.type == LayerType::Softmax) {
        check(xnn_define_softmax(subgraph_.get(), from.id, to.id, 0));
    } else {
        const std::size_t count = from.shape.channels;
        // A single slope is repeated for every channel. Otherwise the slopes are reordered like
        // the values: a flattened map of 4 channels and 6 pixels has a count of 24, and 24 / 4
        // gives back the 6 pixels. Unflattened, the quotient is 1.
        const std::vector<float>& slopes =
            keep(layer.weights.size() == 1
                     ? std::vector<float>(count, layer.weights.front())
                     : toChannelLast(layer.weights, shape.channels, count / shape.channels));
        check(xnn_define_prelu(subgraph_.get(), from.id, constant({count}, slopes), to.id, 0));
    }

    if (isFlattenedMap) {
        addReshape(to, output);
    }
}

// Changes only the dimensions, not the order of the values, so both shapes must have the same
// size.
void SubgraphBuilder::addReshape(const Tensor& input, const Tensor& output) {
    const auto dims = dimsOf(output.shape);
    check(xnn_define_static_reshape(subgraph_.get(), dims.size(), dims.data(), input.id, output.id,
                                    0));
}

// XNNPACK keeps the pointer, not a copy, until the runtime is created. `values` must therefore
// live in the layer or in `kept_`, never in a temporary, and hold as many floats as the product of
// `dims`.
std::uint32_t SubgraphBuilder::constant(std::initializer_list<std::size_t> dims,
                                        const std::vector<float>& values) {
    std::uint32_t id = XNN_INVALID_VALUE_ID;
    check(xnn_define_tensor_value(subgraph_.get(), xnn_datatype_fp32, dims.size(), dims.begin(),
                                  values.data(), XNN_INVALID_VALUE_ID, 0, &id));
    return id;
}

// Appending to a deque does not move its elements, so references returned earlier stay valid as
// more vectors are kept.
const std::vector<float>& SubgraphBuilder::keep(std::vector<float> values) {
    return kept_.emplace_back(std::move(values));
}

} // namespace kestova::inference
