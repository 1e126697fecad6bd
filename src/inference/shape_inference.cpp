#include "inference/shape_inference.h"

namespace kestova::inference {
namespace {

/// Bounds the values of all blobs together with the kernels' tables, one entry per window position.
constexpr double kMaxRunValues = 1 << 26;

std::size_t toSize(int value) {
    return static_cast<std::size_t>(value);
}

/// How many windows fit along one side; 0 when none does. Rounding up, the last may start past the
/// edge.
std::size_t windowCount(std::size_t side, int kernel, const Window& window, bool roundsUp) {
    const std::size_t padded = side + 2 * toSize(window.padding);
    const std::size_t reach = toSize((kernel - 1) * window.dilation + 1);
    const std::size_t stride = toSize(window.stride);
    if (padded < reach) {
        return 0;
    }
    return (padded - reach + (roundsUp ? stride - 1 : 0)) / stride + 1;
}

std::optional<Shape> slide(const Shape& input, const Window& window, std::size_t channels,
                           bool roundsUp) {
    const Shape output{windowCount(input.height, window.height, window, roundsUp),
                       windowCount(input.width, window.width, window, roundsUp), channels,
                       input.flat};
    // ncnn slides a window over a one-dimensional blob as over one row of one channel, which only
    // a window of 1 x 1 survives.
    const bool isPointwise =
        window.width * window.height == 1 && input.area() == 1 && output.area() == 1;
    if (output.area() == 0 || (input.flat && !isPointwise)) {
        return std::nullopt;
    }
    return output;
}

std::optional<Shape> shapeIf(bool suits, const Shape& shape) {
    return suits ? std::optional(shape) : std::nullopt;
}

/// Rounding up, a last window may start past the edge and hold no value.
bool hasEmptyWindow(const Shape& input, const Shape& output, int stride) {
    return (output.height - 1) * toSize(stride) >= input.height ||
           (output.width - 1) * toSize(stride) >= input.width;
}

std::optional<Shape> poolingShape(const Layer& layer, const Shape& input) {
    if (layer.pooling.global) {
        return shapeIf(!input.flat, Shape::vector(input.channels));
    }
    const std::optional<Shape> output =
        slide(input, layer.window, input.channels, layer.pooling.roundsUp);
    // The mean of an empty window is 0 / 0, which a later clamp would make look like any number.
    const bool isEmptyMean =
        output && layer.pooling.mean && hasEmptyWindow(input, *output, layer.window.stride);
    return isEmptyMean ? std::nullopt : output;
}

std::optional<Shape> convolutionShape(const Layer& layer, const Shape& input) {
    const std::size_t outputs = toSize(layer.outputChannels);
    const std::size_t kernelArea = toSize(layer.window.width * layer.window.height);
    if (toSize(layer.weightCount) / outputs / kernelArea * toSize(layer.groups) != input.channels) {
        return std::nullopt;
    }
    return slide(input, layer.window, outputs, false);
}

/// Both operands of the same shape, or the second one value for each of the first's channels.
bool canCombine(const Shape& input, const Shape& lastInput) {
    const bool isPerChannel = !input.flat && lastInput.flat && lastInput.area() == 1 &&
                              lastInput.channels == input.channels;
    return input == lastInput || isPerChannel;
}

std::optional<Shape> cropShape(const Region& region, const Shape& input) {
    const bool isInside = toSize(region.x) + toSize(region.width) <= input.width &&
                          toSize(region.y) + toSize(region.height) <= input.height;
    return shapeIf(!input.flat && isInside,
                   Shape{toSize(region.height), toSize(region.width), input.channels, false});
}

/// The same values in plane order, in as many pixels and channels as the layer asks.
std::optional<Shape> reshapeShape(const Layer& layer, const Shape& input) {
    const Shape output{toSize(layer.region.height), toSize(layer.region.width),
                       toSize(layer.channels), false};
    return shapeIf(output.size() == input.size(), output);
}

/// A point for each output pixel, its x in the grid's first plane and its y in the second.
std::optional<Shape> gridSampleShape(const Shape& input, const Shape& grid) {
    return shapeIf(!input.flat && !grid.flat && grid.channels == 2,
                   Shape{grid.height, grid.width, input.channels, false});
}

std::optional<Shape> outputShape(const Layer& layer, const Shape& input, const Shape& lastInput) {
    const std::size_t weights = toSize(layer.weightCount);
    const std::size_t outputs = toSize(layer.outputChannels);
    switch (layer.type) {
    case LayerType::Convolution:
    case LayerType::ConvolutionDepthWise:
        return convolutionShape(layer, input);
    case LayerType::InnerProduct:
        return shapeIf(weights / outputs == input.size(), Shape::vector(outputs));
    case LayerType::Pooling:
        return poolingShape(layer, input);
    case LayerType::PReLU:
        return shapeIf(weights == 1 || weights == (input.flat ? input.size() : input.channels),
                       input);
    case LayerType::BinaryOp:
        return shapeIf(canCombine(input, lastInput), input);
    case LayerType::Crop:
        return cropShape(layer.region, input);
    case LayerType::Interp:
        // ncnn's bilinear weights read a pixel before the first of a side of one pixel.
        return shapeIf(
            !input.flat && input.width > 1 && input.height > 1,
            Shape{toSize(layer.region.height), toSize(layer.region.width), input.channels, false});
    case LayerType::Flatten:
        return Shape{input.height, input.width, input.channels, true};
    case LayerType::Reshape:
        return reshapeShape(layer, input);
    case LayerType::GridSample:
        return gridSampleShape(input, lastInput);
    default:
        return input;
    }
}

double runValues(const Layer& layer, const Shape& output) {
    const double perPosition =
        static_cast<double>(output.channels) + layer.window.width * layer.window.height;
    return layer.isAlias() ? 0 : static_cast<double>(output.area()) * perPosition;
}

} // namespace

std::optional<std::vector<Shape>> inferShapes(const Graph& graph, const Shape& input) {
    std::vector<Shape> shapes(graph.blobCount);
    double values = 0;
    for (const Layer& layer : graph.layers) {
        const std::optional<Shape> output =
            layer.inputs.empty() ? input
                                 : outputShape(layer, shapes[toSize(layer.inputs.front())],
                                               shapes[toSize(layer.inputs.back())]);
        if (!output) {
            return std::nullopt;
        }
        values += runValues(layer, *output);
        if (values > kMaxRunValues) {
            return std::nullopt;
        }
        for (const int blob : layer.outputs) {
            shapes[toSize(blob)] = *output;
        }
    }
    return shapes;
}

} // namespace kestova::inference
