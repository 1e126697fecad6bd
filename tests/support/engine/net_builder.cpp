/*
 * Assembles a net as two byte streams, one of layer records and one of weights, and build() puts a
 * header with the counts before the first. Weights carry no layer number, so they must be added in
 * the order of the layers that read them; the convenience methods do this by chaining both calls.
 * constantNet() uses them to make a net whose outputs do not depend on its input.
 */
#include "support/engine/net_builder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

namespace kestova::test {
namespace {

constexpr int kMagic = 7767517;
constexpr int kEndMark = -233;
constexpr int kArrayMark = -23300;

// Takes only words of four bytes, as bit_cast would not compile otherwise, and writes them in the
// machine's own byte order.
template <typename Word>
void put(Bytes& bytes, Word word) {
    for (const std::uint8_t byte : std::bit_cast<std::array<std::uint8_t, 4>>(word)) {
        bytes.push_back(byte);
    }
}

template <typename Word>
void put(Bytes& bytes, const std::vector<Word>& words) {
    for (const Word word : words) {
        put(bytes, word);
    }
}

int countOf(const auto& values) {
    return static_cast<int>(values.size());
}

} // namespace

NetBuilder::NetBuilder() {
    layer(LayerKind::Input, {}, {0});
}

NetBuilder& NetBuilder::layer(LayerKind kind, const std::vector<int>& inputs,
                              const std::vector<int>& outputs, const LayerParameters& parameters) {
    // A record is the kind, both counts, the input blobs, the output blobs, the parameters and the
    // end mark. The constructor's Input layer becomes 16, 0, 1, 0, -233.
    put(layers_, std::vector{static_cast<int>(kind), countOf(inputs), countOf(outputs)});
    put(layers_, inputs);
    put(layers_, outputs);
    for (const auto& [id, value] : parameters) {
        const Floats* array = std::get_if<Floats>(&value);
        // A single value follows its plain id. An array is marked by its id and led by its length:
        // two floats under id 3 give -23303, 2 and the floats.
        put(layers_, array ? std::vector{kArrayMark - id, countOf(*array)} : std::vector{id});
        std::visit([this](const auto& words) { put(layers_, words); }, value);
    }
    put(layers_, kEndMark);
    ++layerCount_;
    for (const int blob : outputs) {
        blobCount_ = std::max(blobCount_, blob + 1);
    }
    return *this;
}

NetBuilder& NetBuilder::taggedWeights(const Floats& values) {
    // This word is the tag that ncnn expects before a layer's main weights; zero announces plain
    // floats. Biases go without one.
    put(weights_, 0);
    return plainWeights(values);
}

NetBuilder& NetBuilder::plainWeights(const Floats& values) {
    put(weights_, values);
    return *this;
}

NetBuilder& NetBuilder::convolution(int input, int output, int kernel, const Floats& weights,
                                    const Floats& bias, LayerParameters more, LayerKind kind) {
    // insert() leaves ids that are already there alone, so a value in `more` wins over these. Two
    // biases, kernel 3 and 18 weights give 0:2, 1:3, 5:1, 6:18.
    more.insert({{0, countOf(bias)}, {1, kernel}, {5, 1}, {6, countOf(weights)}});
    return layer(kind, {input}, {output}, more).taggedWeights(weights).plainWeights(bias);
}

NetBuilder& NetBuilder::dense(int input, int output, const Floats& weights, const Floats& bias,
                              LayerParameters more) {
    more.insert({{0, countOf(bias)}, {1, 1}, {2, countOf(weights)}});
    return layer(LayerKind::InnerProduct, {input}, {output}, more)
        .taggedWeights(weights)
        .plainWeights(bias);
}

NetBuilder& NetBuilder::meanPool(int input, int output, int side) {
    return layer(LayerKind::Pooling, {input}, {output}, {{0, 1}, {1, side}, {2, side}});
}

NetBuilder& NetBuilder::globalMeanPool(int input, int output) {
    return layer(LayerKind::Pooling, {input}, {output}, {{0, 1}, {4, 1}});
}

NetBuilder& NetBuilder::softmax(int input, int output) {
    return layer(LayerKind::Softmax, {input}, {output}, {{1, 1}});
}

NetBuilder& NetBuilder::split(int input, const std::vector<int>& outputs) {
    return layer(LayerKind::Split, {input}, outputs);
}

NetFiles NetBuilder::build() const {
    Bytes structure;
    put(structure, std::vector{kMagic, layerCount_, blobCount_});
    for (const std::uint8_t byte : layers_) {
        structure.push_back(byte);
    }
    return {structure, weights_};
}

NetFiles constantNet(int inputChannels, const std::map<int, Floats>& outputs) {
    int lastBlob = 1;
    // Blobs 0 and 1 are taken by the input and the pooling, so numbering starts at 2 and skips the
    // requested outputs. For outputs 10 and 11 the branches are 2 and 3, and the first output then
    // uses 4, 5 and 6.
    const auto newBlob = [&] {
        while (outputs.contains(++lastBlob)) {
        }
        return lastBlob;
    };
    std::vector<int> branches(outputs.size());
    std::ranges::generate(branches, newBlob);

    NetBuilder net;
    net.globalMeanPool(0, 1).split(1, branches);
    auto branch = branches.begin();
    for (auto [blob, halves] : outputs) {
        constexpr float kLargest = std::numeric_limits<float>::max();
        for (float& value : halves) {
            // The net adds each half to itself: 3 becomes 1.5 + 1.5. An infinite value is clamped
            // to the largest float, whose double overflows to infinity again.
            value = std::clamp(value / 2, -kLargest, kLargest);
        }
        const int half = newBlob();
        const std::vector copies{newBlob(), newBlob()};
        // With every weight zero, only the biases reach the output. Two values on three input
        // channels need six zeros.
        net.dense(*branch++, half, Floats(halves.size() * static_cast<std::size_t>(inputChannels)),
                  halves)
            .split(half, copies)
            .layer(LayerKind::BinaryOp, copies, {blob});
    }
    return net.build();
}

} // namespace kestova::test
