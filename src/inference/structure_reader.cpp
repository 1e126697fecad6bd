/*
 * Turns the words of ncnn's binary network structure into a Graph, or into nothing at the first
 * thing it does not accept. After a magic word and two counts, each layer gives its type, its blob
 * counts, the blobs themselves and a list of parameters that ends with a mark. That list is
 * gathered first without regard to the type; the function for the type then takes its values out
 * with their allowed ranges, and the layer is kept if the Parameters call themselves valid. The
 * connections are checked last, over the whole graph. The reader moves forward only, so the order
 * of the reading calls is the format itself.
 */
#include "inference/structure_reader.h"

#include "inference/parameters.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace kestova::inference {
namespace {

static_assert(std::endian::native == std::endian::little, "words are read as they are stored");

constexpr std::int32_t kMagic = 7767517;
// Lies apart from the scalar ids, 0 to 31, and from the array marks, -23331 to -23300, so that one
// word tells the three cases apart.
constexpr std::int32_t kEndMark = -233;
/// An array's first word is this minus its id.
constexpr std::int32_t kArrayMark = -23300;

constexpr int kMaxLayers = 2048;
constexpr int kMaxBlobs = 8192;
constexpr int kMaxLayerBlobs = 64;
constexpr int kMaxParameterId = 31;
constexpr int kMaxArrayLength = 64;
constexpr int kMaxChannels = 1 << 16;
constexpr int kMaxWindow = 256;
constexpr int kMaxWeights = 1 << 24;

// These enums hold the ids that mark the values in a layer's list, not positions in it. They are
// part of the stored format and cannot be renumbered.
enum ConvolutionId {
    ConvolutionOutputs = 0,
    ConvolutionKernelWidth = 1,
    ConvolutionDilation = 2,
    ConvolutionStride = 3,
    ConvolutionPadding = 4,
    ConvolutionHasBias = 5,
    ConvolutionWeightCount = 6,
    ConvolutionGroups = 7,
    ConvolutionKernelHeight = 11,
};
enum DenseId { DenseOutputs = 0, DenseHasBias = 1, DenseWeightCount = 2 };
// Shared by convolutions and inner products, so neither may use 9 or 10 for a value of its own.
enum ActivationId { ActivationKind = 9, ActivationValues = 10 };
enum PoolingId {
    PoolingKind = 0,
    PoolingKernel = 1,
    PoolingStride = 2,
    PoolingGlobal = 4,
    PoolingEdge = 5
};
enum SoftmaxId { SoftmaxAxis = 0, SoftmaxRevision = 1 };
enum CropId { CropLeft = 0, CropTop = 1, CropWidth = 3, CropHeight = 4, CropChannels = 5 };
/// A Crop's channel count that keeps them all; without it, ncnn keeps none.
constexpr int kAllChannels = -233;
enum InterpId { InterpKind = 0, InterpHeight = 3, InterpWidth = 4, InterpAlignsCorners = 6 };
constexpr int kBilinear = 2;
enum ReshapeId { ReshapeWidth = 0, ReshapeHeight = 1, ReshapeChannels = 2, ReshapePermutes = 3 };
enum GridSampleId {
    GridSampleKind = 0,
    GridSamplePadding = 1,
    GridSampleAlignsCorners = 2,
    GridSamplePlanarGrid = 3
};
constexpr int kGridBilinear = 1;
enum GridPadding { GridZeros = 1, GridBorder = 2 };
constexpr int kMaxSide = 1 << 14;
/// The slope of ReLU, the slope count of PReLU, the operation of BinaryOp.
constexpr int kOnlyId = 0;

// A read that stops short of four bytes gives nothing, not a partly filled word.
std::optional<std::int32_t> readWord(const ncnn::DataReader& reader) {
    std::int32_t word = 0;
    if (reader.read(&word, sizeof word) != sizeof word) {
        return std::nullopt;
    }
    return word;
}

// An empty optional compares less than any number, so a failed read fails `word >= min` and needs
// no test of its own.
std::optional<int> readCount(const ncnn::DataReader& reader, int min, int max) {
    const std::optional<std::int32_t> word = readWord(reader);
    return word >= min && word <= max ? word : std::nullopt;
}

// Takes the count as readCount returns it, so that a refused count passes through as a failure. A
// count of zero is no failure: it gives an empty list.
std::optional<Parameters::Words> readWords(const ncnn::DataReader& reader,
                                           std::optional<int> count) {
    if (!count) {
        return std::nullopt;
    }
    Parameters::Words words;
    for (int i = 0; i < *count; ++i) {
        const std::optional<std::int32_t> word = readWord(reader);
        if (!word) {
            return std::nullopt;
        }
        words.push_back(*word);
    }
    return words;
}

// Reads the value that follows `mark`. A mark from 0 to 31 is the id of a single word; an array's
// mark holds its id as a distance, so that -23310 gives -23300 + 23310 = 10, the id of
// ActivationValues, and is followed by a length and that many words.
bool readParameter(const ncnn::DataReader& reader, std::int32_t mark, Parameters& parameters) {
    if (mark >= 0 && mark <= kMaxParameterId) {
        const std::optional<std::int32_t> word = readWord(reader);
        return word && parameters.addScalar(mark, *word);
    }
    if (mark > kArrayMark || mark < kArrayMark - kMaxParameterId) {
        return false;
    }
    auto words = readWords(reader, readCount(reader, 0, kMaxArrayLength));
    return words && parameters.addArray(kArrayMark - mark, std::move(*words));
}

std::optional<Parameters> readParameters(const ncnn::DataReader& reader) {
    Parameters parameters;
    // A failed read also differs from the end mark and so enters the body, where `!mark` ends the
    // loop.
    for (auto mark = readWord(reader); mark != kEndMark; mark = readWord(reader)) {
        if (!mark || !readParameter(reader, *mark, parameters)) {
            return std::nullopt;
        }
    }
    return parameters;
}

// The kind decides how many values its array is asked for: one slope, two limits, or none. The
// indexing counts on takeFloats returning as many values as it was asked for.
Activation takeActivation(Parameters& parameters) {
    using Kind = Activation::Kind;
    Activation activation;
    activation.kind = Kind{parameters.takeInt(ActivationKind, 0, static_cast<int>(Kind::Sigmoid))};
    if (activation.kind == Kind::Leaky) {
        activation.slope = parameters.takeFloats(ActivationValues, 1)[0];
    } else if (activation.kind == Kind::Clip) {
        const std::vector<float> limits = parameters.takeFloats(ActivationValues, 2);
        activation.min = limits[0];
        activation.max = limits[1];
        // Refuses equal limits, and also a NaN, for which the comparison is false.
        parameters.require(activation.min < activation.max);
    } else {
        parameters.takeFloats(ActivationValues, 0);
    }
    return activation;
}

void takeConvolution(Parameters& parameters, Layer& layer) {
    Window& window = layer.window;
    window.width = parameters.takeInt(ConvolutionKernelWidth, 1, kMaxWindow);
    // The width has to be taken first, as it is handed to the call for the height.
    window.height = parameters.takeInt(ConvolutionKernelHeight, 1, kMaxWindow, window.width);
    window.dilation = parameters.takeInt(ConvolutionDilation, 1, kMaxWindow, 1);
    window.stride = parameters.takeInt(ConvolutionStride, 1, kMaxWindow, 1);
    // ncnn asks for automatic padding with negative numbers, which this range leaves out.
    window.padding = parameters.takeInt(ConvolutionPadding, 0, kMaxWindow);
    layer.outputChannels = parameters.takeInt(ConvolutionOutputs, 1, kMaxChannels);
    layer.hasBias = parameters.takeFlag(ConvolutionHasBias);
    layer.weightCount = parameters.takeInt(ConvolutionWeightCount, 1, kMaxWeights);
    layer.activation = takeActivation(parameters);
    // A plain convolution keeps the initial value of `groups`, which the check below divides by as
    // well.
    if (layer.type == LayerType::ConvolutionDepthWise) {
        layer.groups = parameters.takeInt(ConvolutionGroups, 1, kMaxChannels, 1);
    }

    // In 64 bits, because the largest factors, 65536 * 256 * 256, make 2^32. The weights must be a
    // whole number of kernels for each output: 8 outputs of 3 x 3 make 72, so 1152 weights mean 16
    // input channels per group. convolutionShape later divides the same way to compare that with
    // the real input.
    const std::int64_t perInput = std::int64_t{layer.outputChannels} * window.width * window.height;
    parameters.require(layer.weightCount % perInput == 0 &&
                       layer.outputChannels % layer.groups == 0);
}

void takeInnerProduct(Parameters& parameters, Layer& layer) {
    layer.outputChannels = parameters.takeInt(DenseOutputs, 1, kMaxChannels);
    layer.hasBias = parameters.takeFlag(DenseHasBias);
    layer.weightCount = parameters.takeInt(DenseWeightCount, 1, kMaxWeights);
    layer.activation = takeActivation(parameters);
    // The quotient is the number of input values, which outputShape compares with the input's
    // size.
    parameters.require(layer.weightCount % layer.outputChannels == 0);
}

void takePooling(Parameters& parameters, Layer& layer) {
    layer.pooling.mean = parameters.takeFlag(PoolingKind);
    layer.pooling.global = parameters.takeFlag(PoolingGlobal);
    // The stored flag has the opposite sense: set, it means rounding down.
    layer.pooling.roundsUp = !parameters.takeFlag(PoolingEdge);
    // A global pooling may give a kernel of 0, since poolingShape does not slide its window; any
    // other needs at least 1.
    layer.window.width =
        parameters.takeInt(PoolingKernel, layer.pooling.global ? 0 : 1, kMaxWindow);
    layer.window.height = layer.window.width;
    layer.window.stride = parameters.takeInt(PoolingStride, 1, kMaxWindow, 1);
}

void takeReLU(Parameters& parameters, Layer& layer) {
    layer.activation.slope = parameters.takeFloat(kOnlyId);
    layer.activation.kind =
        layer.activation.slope == 0 ? Activation::Kind::ReLU : Activation::Kind::Leaky;
}

// Only the numbers themselves are bounded here. Whether the region lies inside the input is for
// cropShape to decide, once a shape is known.
void takeCrop(Parameters& parameters, Layer& layer) {
    layer.region.x = parameters.takeInt(CropLeft, 0, kMaxSide);
    layer.region.y = parameters.takeInt(CropTop, 0, kMaxSide);
    layer.region.width = parameters.takeInt(CropWidth, 1, kMaxSide);
    layer.region.height = parameters.takeInt(CropHeight, 1, kMaxSide);
    // Equal bounds leave a single accepted value, so the result has no use. The functions below do
    // the same for options with one supported setting.
    parameters.takeInt(CropChannels, kAllChannels, kAllChannels);
}

/// Bilinear, with half-pixel centres, to a size given in the structure.
void takeInterp(Parameters& parameters, Layer& layer) {
    parameters.takeInt(InterpKind, kBilinear, kBilinear);
    layer.region.height = parameters.takeInt(InterpHeight, 1, kMaxSide);
    layer.region.width = parameters.takeInt(InterpWidth, 1, kMaxSide);
    parameters.takeInt(InterpAlignsCorners, 0, 0);
}

/// To a three-dimensional blob of the same values in plane order.
void takeReshape(Parameters& parameters, Layer& layer) {
    // ncnn's special sizes, 0 and -1, which depend on the input, fall below these ranges.
    layer.region.width = parameters.takeInt(ReshapeWidth, 1, kMaxSide);
    layer.region.height = parameters.takeInt(ReshapeHeight, 1, kMaxSide);
    layer.channels = parameters.takeInt(ReshapeChannels, 1, kMaxChannels);
    parameters.takeInt(ReshapePermutes, 0, 0);
}

/// Bilinear, from a grid whose x and y are two planes of the output's size.
void takeGridSample(Parameters& parameters, Layer& layer) {
    parameters.takeInt(GridSampleKind, kGridBilinear, kGridBilinear, kGridBilinear);
    layer.sampling.clampsToBorder =
        parameters.takeInt(GridSamplePadding, GridZeros, GridBorder, GridZeros) == GridBorder;
    layer.sampling.alignsCorners = parameters.takeFlag(GridSampleAlignsCorners);
    parameters.takeInt(GridSamplePlanarGrid, 1, 1);
}

void takeBinaryOp(Parameters& parameters, Layer& layer) {
    const int operation = parameters.takeInt(kOnlyId, 0, static_cast<int>(Operation::Maximum));
    // The range above also lets through the operations numbered between these three, which are
    // refused here.
    parameters.require(operation == static_cast<int>(Operation::Add) ||
                       operation == static_cast<int>(Operation::Multiply) ||
                       operation == static_cast<int>(Operation::Maximum));
    layer.operation = Operation{operation};
}

/// False for an unknown type of layer.
bool takeParameters(Parameters& parameters, Layer& layer) {
    switch (layer.type) {
    case LayerType::Input:
        // The input's shape comes from the caller of inferShapes, so whatever the structure says
        // about it is not needed.
        parameters.ignoreRest();
        return true;
    case LayerType::Convolution:
    case LayerType::ConvolutionDepthWise:
        takeConvolution(parameters, layer);
        return true;
    case LayerType::InnerProduct:
        takeInnerProduct(parameters, layer);
        return true;
    case LayerType::Pooling:
        takePooling(parameters, layer);
        return true;
    case LayerType::PReLU:
        layer.weightCount = parameters.takeInt(kOnlyId, 1, kMaxChannels);
        return true;
    case LayerType::ReLU:
        takeReLU(parameters, layer);
        return true;
    case LayerType::Sigmoid:
        layer.activation.kind = Activation::Kind::Sigmoid;
        return true;
    case LayerType::Softmax:
        parameters.takeInt(SoftmaxAxis, 0, 0);
        parameters.takeInt(SoftmaxRevision, 1, 1);
        return true;
    case LayerType::BinaryOp:
        takeBinaryOp(parameters, layer);
        return true;
    case LayerType::Crop:
        takeCrop(parameters, layer);
        return true;
    case LayerType::Interp:
        takeInterp(parameters, layer);
        return true;
    case LayerType::Reshape:
        takeReshape(parameters, layer);
        return true;
    case LayerType::GridSample:
        takeGridSample(parameters, layer);
        return true;
    case LayerType::Split:
    case LayerType::Flatten:
        return true;
    }
    return false;
}

// Makes an empty `inputs` mean the Input layer, as inferShapes and the plan take it to, and lets
// them use front() and back() on all others.
bool hasRightBlobCounts(const Layer& layer) {
    const bool isPair = layer.type == LayerType::BinaryOp || layer.type == LayerType::GridSample;
    const std::size_t inputs = layer.type == LayerType::Input ? 0 : isPair ? 2 : 1;
    return layer.inputs.size() == inputs &&
           (layer.outputs.size() == 1 || layer.type == LayerType::Split);
}

std::optional<Layer> readLayer(const ncnn::DataReader& reader) {
    const std::optional<std::int32_t> type = readWord(reader);
    const std::optional<int> inputCount = readCount(reader, 0, kMaxLayerBlobs);
    const std::optional<int> outputCount = readCount(reader, 1, kMaxLayerBlobs);
    auto inputs = readWords(reader, inputCount);
    auto outputs = readWords(reader, outputCount);
    std::optional<Parameters> parameters = readParameters(reader);
    if (!type || !inputs || !outputs || !parameters) {
        return std::nullopt;
    }

    Layer layer;
    // The word may be any number; one that is no known type falls out of the switch in
    // takeParameters.
    layer.type = LayerType{*type};
    layer.inputs = std::move(*inputs);
    layer.outputs = std::move(*outputs);
    // valid() has to come after takeParameters, since taking the values is what tests them against
    // their ranges.
    if (!takeParameters(*parameters, layer) || !parameters->valid() || !hasRightBlobCounts(layer)) {
        return std::nullopt;
    }
    return layer;
}

/// Every blob is written once and then read at most once, which also rules out cycles.
bool isWellConnected(const Graph& graph) {
    enum class Use { Free, Written, Read };
    std::vector<Use> uses(graph.blobCount, Use::Free);
    // Moves each blob from one state to the next, and fails if it was not in the first. A negative
    // blob becomes a huge index and fails the bound. A layer that names blob 0 as both inputs
    // fails too: the first use leaves it Read, where the second expects Written.
    const auto advance = [&uses](const std::vector<int>& blobs, Use from, Use to) {
        return std::ranges::all_of(blobs, [&](int blob) {
            const auto index = static_cast<std::size_t>(blob);
            return index < uses.size() && std::exchange(uses[index], to) == from;
        });
    };
    return std::ranges::count(graph.layers, LayerType::Input, &Layer::type) == 1 &&
           std::ranges::all_of(graph.layers, [&](const Layer& layer) {
               // Inputs go before outputs, so a layer cannot read what it writes itself. As layers
               // are visited in stored order, each one's inputs come from earlier layers, and that
               // order can serve as the order of running.
               return advance(layer.inputs, Use::Written, Use::Read) &&
                      advance(layer.outputs, Use::Free, Use::Written);
           });
}

} // namespace

// Stops after the last layer's end mark and reads nothing beyond it. A reader with no first word
// fails like one with the wrong word.
std::optional<Graph> readStructure(const ncnn::DataReader& reader) {
    if (readWord(reader) != kMagic) {
        return std::nullopt;
    }
    const std::optional<int> layerCount = readCount(reader, 1, kMaxLayers);
    const std::optional<int> blobCount = readCount(reader, 1, kMaxBlobs);
    if (!layerCount || !blobCount) {
        return std::nullopt;
    }

    Graph graph;
    graph.blobCount = static_cast<std::size_t>(*blobCount);
    for (int i = 0; i < *layerCount; ++i) {
        std::optional<Layer> layer = readLayer(reader);
        if (!layer) {
            return std::nullopt;
        }
        graph.layers.push_back(std::move(*layer));
    }
    if (!isWellConnected(graph)) {
        return std::nullopt;
    }
    return graph;
}

} // namespace kestova::inference
