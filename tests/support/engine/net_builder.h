#pragma once

#include "models/pack/model_writer.h"

#include <cstdint>
#include <map>
#include <variant>
#include <vector>

namespace kestova::test {

using Floats = std::vector<float>;

/// The format's numbers, kept apart from the reader's so that a slip there shows.
enum class LayerKind : std::int32_t {
    Convolution = 6,
    Crop = 7,
    Flatten = 14,
    InnerProduct = 15,
    Input = 16,
    Pooling = 21,
    PReLU = 23,
    ReLU = 26,
    Reshape = 27,
    Sigmoid = 30,
    Softmax = 32,
    Split = 33,
    BinaryOp = 40,
    DepthWise = 42,
    Interp = 50,
    GridSample = 97,
};

/// By id: an integer, a float or an array.
using LayerParameters = std::map<int, std::variant<int, float, Floats>>;

/// Writes a net by hand, in the real format. It checks nothing, so it can write bad nets too.
class NetBuilder {
public:
    /// Starts with the Input layer, which writes blob 0.
    NetBuilder();

    NetBuilder& layer(LayerKind kind, const std::vector<int>& inputs,
                      const std::vector<int>& outputs, const LayerParameters& parameters = {});
    NetBuilder& taggedWeights(const Floats& values);
    NetBuilder& plainWeights(const Floats& values);

    /// One output channel for each bias; `more` adds parameters.
    NetBuilder& convolution(int input, int output, int kernel, const Floats& weights,
                            const Floats& bias, LayerParameters more = {},
                            LayerKind kind = LayerKind::Convolution);
    NetBuilder& dense(int input, int output, const Floats& weights, const Floats& bias,
                      LayerParameters more = {});
    NetBuilder& meanPool(int input, int output, int side);
    NetBuilder& globalMeanPool(int input, int output);
    NetBuilder& softmax(int input, int output);
    NetBuilder& split(int input, const std::vector<int>& outputs);

    /// The blob count is one more than the highest index written.
    NetFiles build() const;

private:
    int layerCount_ = 0;
    int blobCount_ = 0;
    Bytes layers_;
    Bytes weights_;
};

/// A net that gives these values at these blobs (10 or above), whatever its input. It reaches an
/// infinite value by overflowing, as a real net would.
NetFiles constantNet(int inputChannels, const std::map<int, Floats>& outputs);

} // namespace kestova::test
