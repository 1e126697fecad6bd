#include "inference/weights_reader.h"

#include "inference/layout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace kestova::inference {
namespace {

constexpr std::uint32_t kSingleTag = 0;
constexpr std::uint32_t kHalfTag = 0x01306B47;

/// Reads in steps, so that a declared count never allocates much more than the data holds.
template <typename T>
bool readValues(const ncnn::DataReader& reader, std::size_t count, std::vector<T>& values) {
    constexpr std::size_t kStep = 1 << 16;
    values.clear();
    while (values.size() < count) {
        const std::size_t start = values.size();
        values.resize(std::min(count, start + kStep));
        const std::size_t bytes = (values.size() - start) * sizeof(T);
        if (reader.read(values.data() + start, bytes) != bytes) {
            return false;
        }
    }
    return true;
}

bool readHalves(const ncnn::DataReader& reader, std::size_t count, std::vector<float>& values) {
    std::vector<std::uint16_t> halves;
    if (!readValues(reader, count + count % 2, halves)) {
        return false;
    }
    values.resize(count);
    fromHalves(std::span(halves).first(count), values);
    return true;
}

bool readTagged(const ncnn::DataReader& reader, std::size_t count, std::vector<float>& values) {
    std::uint32_t tag = 0;
    if (reader.read(&tag, sizeof tag) != sizeof tag) {
        return false;
    }
    if (tag == kHalfTag) {
        return readHalves(reader, count, values);
    }
    return tag == kSingleTag && readValues(reader, count, values);
}

bool readLayerWeights(const ncnn::DataReader& reader, Layer& layer) {
    const auto count = static_cast<std::size_t>(layer.weightCount);
    if (count == 0) {
        return true;
    }
    if (layer.type == LayerType::PReLU) {
        return readValues(reader, count, layer.weights);
    }

    const auto outputs = static_cast<std::size_t>(layer.outputChannels);
    if (!readTagged(reader, count, layer.weights)) {
        return false;
    }
    if (layer.isConvolution()) {
        const auto area = static_cast<std::size_t>(layer.window.width * layer.window.height);
        layer.weights = toChannelLast(layer.weights, count / outputs / area, area);
    }
    layer.bias.assign(outputs, 0);
    return !layer.hasBias || readValues(reader, outputs, layer.bias);
}

/// Looks at every value rather than stopping at the first bad one, so that the loop vectorises.
bool allFinite(const std::vector<float>& values) {
    constexpr std::uint32_t kExponent = 0x7F800000;
    std::uint32_t nonFinite = 0;
    for (const float value : values) {
        nonFinite |= (std::bit_cast<std::uint32_t>(value) & kExponent) == kExponent ? 1 : 0;
    }
    return nonFinite == 0;
}

} // namespace

// Branch-free, so that converting a layer's weights vectorises.
void fromHalves(std::span<const std::uint16_t> halves, std::span<float> values) {
    constexpr std::uint32_t kSign = 0x8000;
    constexpr std::uint32_t kExponent = 0x7C00;
    constexpr int kExtraMantissaBits = 13;
    constexpr int kSignShift = 16;
    constexpr std::uint32_t kNaN = 0x7FC00000;
    // The two formats' exponent biases differ by 112; the product also normalises subnormals.
    constexpr float kRebias = 0x1p112F;
    for (std::size_t i = 0; i < halves.size(); ++i) {
        const std::uint32_t bits = halves[i];
        const float magnitude =
            std::bit_cast<float>((bits & ~kSign) << kExtraMantissaBits) * kRebias;
        const std::uint32_t special = (bits & kExponent) == kExponent ? kNaN : 0;
        values[i] = std::bit_cast<float>(std::bit_cast<std::uint32_t>(magnitude) |
                                         (bits & kSign) << kSignShift | special);
    }
}

bool readWeights(const ncnn::DataReader& reader, Graph& graph) {
    return std::ranges::all_of(graph.layers, [&reader](Layer& layer) {
        return readLayerWeights(reader, layer) && allFinite(layer.weights) && allFinite(layer.bias);
    });
}

} // namespace kestova::inference
