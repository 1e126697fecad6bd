#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestova::inference {

enum class LayerType : std::int32_t {
    Convolution = 6,
    Crop = 7,
    Flatten = 14,
    InnerProduct = 15,
    Input = 16,
    Pooling = 21,
    Reshape = 27,
    PReLU = 23,
    ReLU = 26,
    Sigmoid = 30,
    Softmax = 32,
    Split = 33,
    BinaryOp = 40,
    ConvolutionDepthWise = 42,
    Interp = 50,
    GridSample = 97,
};

enum class Operation : std::int32_t { Add = 0, Multiply = 2, Maximum = 4 };

struct Activation {
    enum class Kind : std::int32_t { None = 0, ReLU = 1, Leaky = 2, Clip = 3, Sigmoid = 4 };

    Kind kind = Kind::None;
    float slope = 0;
    float min = 0;
    float max = 0;
};

/// The sliding window of a convolution or a pooling.
struct Window {
    int width = 1;
    int height = 1;
    int stride = 1;
    int dilation = 1;
    int padding = 0;
};

struct Pooling {
    bool mean = false;
    bool global = false;
    /// A last window may hang over the right and bottom edges.
    bool roundsUp = true;
};

/// The part of its input that a Crop keeps, or the size to which an Interp resizes (at 0, 0).
/// A rectangle of a blob's pixels.
struct Region {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// How a GridSample reads its input where the grid points: bilinear, from pixel centres.
struct Sampling {
    /// A point outside the input reads the nearest edge; otherwise what lies outside is 0.
    bool clampsToBorder = false;
    /// The grid's -1 and 1 are the centres of the first and last pixels, not their outer edges.
    bool alignsCorners = false;
};

struct Layer {
    LayerType type = LayerType::Input;
    std::vector<int> inputs;
    std::vector<int> outputs;

    Window window;
    Pooling pooling;
    Activation activation;
    /// The part of its input that a Crop keeps, the size to which an Interp resizes (at 0, 0), or
    /// the width and height of a Reshape's output.
    Region region;
    /// A Reshape's output channels.
    int channels = 0;
    Sampling sampling;
    /// What a BinaryOp computes.
    Operation operation = Operation::Add;
    int outputChannels = 0;
    int groups = 1;
    bool hasBias = false;
    /// Weights or slopes that the layer takes from the weight data.
    int weightCount = 0;

    /// A convolution's are [out][h][w][in / groups]; all others are as stored.
    std::vector<float> weights;
    /// One per output channel; zeros when the layer has none.
    std::vector<float> bias;

    bool isConvolution() const {
        return type == LayerType::Convolution || type == LayerType::ConvolutionDepthWise;
    }
    /// The layer's outputs are other names for its input's values.
    bool isAlias() const { return type == LayerType::Split || type == LayerType::Flatten; }
};

/// Layers in running order: each reads only blobs that an earlier one wrote, and the first is the
/// only Input.
struct Graph {
    std::vector<Layer> layers;
    std::size_t blobCount = 0;

    int inputBlob() const { return layers.front().outputs.front(); }
};

} // namespace kestova::inference
