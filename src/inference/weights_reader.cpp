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
bool allFinite(std::span<const float> values) {
    constexpr std::uint32_t kExponent = 0x7F800000;
    std::uint32_t nonFinite = 0;
    for (const float value : values) {
        nonFinite |= (std::bit_cast<std::uint32_t>(value) & kExponent) == kExponent ? 1 : 0;
    }
    return nonFinite == 0;
}

/// The same for 16-bit floats, which widen to a NaN where their exponent is all ones.
bool allFinite(std::span<const std::uint16_t> halves) {
    constexpr std::uint16_t kExponent = 0x7C00;
    std::uint32_t nonFinite = 0;
    for (const std::uint16_t half : halves) {
        nonFinite |= (half & kExponent) == kExponent ? 1 : 0;
    }
    return nonFinite == 0;
}

/// Passes `count` values through `chunk` a piece at a time and keeps none of them: false when the
/// data is cut short, or when `sound` is asked and one of them is not finite.
template <typename T>
bool skimValues(const ncnn::DataReader& reader, std::size_t count, std::vector<T>& chunk,
                bool sound = true) {
    constexpr std::size_t kStep = 1 << 14;
    chunk.resize(kStep);
    for (std::size_t done = 0; done < count;) {
        const std::span<T> piece = std::span(chunk).first(std::min(kStep, count - done));
        if (reader.read(piece.data(), piece.size_bytes()) != piece.size_bytes() ||
            (sound && !allFinite(std::span<const T>(piece)))) {
            return false;
        }
        done += piece.size();
    }
    return true;
}

struct Chunks {
    std::vector<float> singles;
    std::vector<std::uint16_t> halves;
};

/// What `readLayerWeights` and the checks after it read and refuse, without keeping the values.
bool checkLayerWeights(const ncnn::DataReader& reader, const Layer& layer, Chunks& chunks) {
    const auto count = static_cast<std::size_t>(layer.weightCount);
    if (count == 0) {
        return true;
    }
    if (layer.type == LayerType::PReLU) {
        return skimValues(reader, count, chunks.singles);
    }

    std::uint32_t tag = 0;
    if (reader.read(&tag, sizeof tag) != sizeof tag) {
        return false;
    }
    if (tag == kHalfTag) {
        // The values come in pairs; the last one of an odd count is no weight.
        if (!skimValues(reader, count, chunks.halves) ||
            !skimValues(reader, count % 2, chunks.halves, false)) {
            return false;
        }
    } else if (tag != kSingleTag || !skimValues(reader, count, chunks.singles)) {
        return false;
    }
    const auto outputs = static_cast<std::size_t>(layer.outputChannels);
    return !layer.hasBias || skimValues(reader, outputs, chunks.singles);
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
        return readLayerWeights(reader, layer) && allFinite(std::span(layer.weights)) &&
               allFinite(std::span(layer.bias));
    });
}

bool checkWeights(const ncnn::DataReader& reader, const Graph& graph) {
    Chunks chunks;
    return std::ranges::all_of(graph.layers, [&reader, &chunks](const Layer& layer) {
        return checkLayerWeights(reader, layer, chunks);
    });
}

} // namespace kestova::inference
