// The engine's way into a net, on whichever runtime the build links: a net that is malformed,
// whose weights are not sound or that does not suit its input reaches no runtime's arithmetic.

#include "engine/model/model_net.h"

#include "engine/model/net_run.h"
#include "support/engine/mats.h"
#include "support/engine/net_builder.h"

#include <gmock/gmock.h>

#include <cstring>
#include <limits>
#include <tuple>

namespace kestova::test {
namespace {

using enum LayerKind;
using testing::ElementsAre;
using testing::Optional;

constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// Where a structure keeps its layer count, its blob count, and the blob that the Input writes.
constexpr std::size_t kLayerCountWord = 1;
constexpr std::size_t kBlobCountWord = 2;
constexpr std::size_t kInputBlobWord = 6;

NetFiles withWord(NetFiles files, Bytes NetFiles::*file, std::size_t index, std::int32_t word) {
    std::memcpy(&(files.*file)[index * sizeof word], &word, sizeof word);
    return files;
}

/// Doubles each value of one plane of 2 x 2 into blob 1.
NetFiles doubling() {
    return NetBuilder().convolution(0, 1, 1, {2}, {0}).build();
}

/// The same net with its weight in 16 bits, `half`, and `pad`, the half that makes them a pair and
/// is no weight.
NetFiles doublingInHalves(std::uint16_t half, std::uint16_t pad = 0) {
    constexpr std::uint32_t kHalfTag = 0x01306B47;
    constexpr float kBias = 0;
    NetFiles files = doubling();
    files.weights.resize(sizeof kHalfTag + 2 * sizeof half + sizeof kBias);
    std::memcpy(files.weights.data(), &kHalfTag, sizeof kHalfTag);
    std::memcpy(&files.weights[sizeof kHalfTag], &half, sizeof half);
    std::memcpy(&files.weights[sizeof kHalfTag + sizeof half], &pad, sizeof pad);
    std::memcpy(&files.weights[sizeof kHalfTag + 2 * sizeof half], &kBias, sizeof kBias);
    return files;
}

ncnn::Mat square(int channels = 1) {
    return matOf(2, 2, Floats(static_cast<std::size_t>(4 * channels), 1));
}

bool load(ModelNet& net, const NetFiles& files) {
    return net.loadStructure(files.structure, 1) && net.loadWeights(files.weights);
}

TEST(ModelNets, ASoundNetRuns) {
    constexpr std::uint16_t kTwo = 0x4000;
    constexpr std::uint16_t kNaN = 0x7E00;
    for (const NetFiles& files :
         {doubling(), doublingInHalves(kTwo), doublingInHalves(kTwo, kNaN)}) {
        ModelNet net;
        ASSERT_TRUE(load(net, files));
        EXPECT_THAT(NetRun(net, square()).values(1, 4), Optional(ElementsAre(2, 2, 2, 2)));
    }
}

TEST(ModelNets, AStructureThatTheFormatDoesNotAllowReachesNoRuntime) {
    const NetFiles sound = doubling();
    const std::pair<const char*, NetFiles> cases[] = {
        {"a layer writes blob 1000 of 2", withWord(NetBuilder().layer(ReLU, {0}, {1000}).build(),
                                                   &NetFiles::structure, kBlobCountWord, 2)},
        {"an output blob of 1,000,000", NetBuilder().layer(ReLU, {0}, {1'000'000}).build()},
        {"0x7FFFFFFF blobs", withWord(sound, &NetFiles::structure, kBlobCountWord, 0x7FFFFFFF)},
        {"0x7FFFFFFF layers", withWord(sound, &NetFiles::structure, kLayerCountWord, 0x7FFFFFFF)},
    };
    for (const auto& [name, files] : cases) {
        ModelNet net;
        ASSERT_TRUE(load(net, sound));
        EXPECT_FALSE(net.loadStructure(files.structure, 1)) << name;
        EXPECT_FALSE(net.loadWeights(files.weights)) << name;
        EXPECT_FALSE(NetRun(net, square()).values(1, 4)) << name;
    }
}

TEST(ModelNets, WeightsThatAreNotSoundReachNoRuntime) {
    const NetFiles clipped =
        NetBuilder().convolution(0, 1, 1, {2}, {kInfinity}, {{9, 3}, {10, Floats{0, 6}}}).build();
    NetFiles cutShort = doubling();
    cutShort.weights.pop_back();
    const std::pair<const char*, NetFiles> cases[] = {
        {"8-bit weights", withWord(doubling(), &NetFiles::weights, 0, 0x000D4B38)},
        {"a table of 256 values", withWord(doubling(), &NetFiles::weights, 0, 1)},
        {"an infinite bias behind a clip", clipped},
        {"an infinite weight in 16 bits", doublingInHalves(0x7C00)},
        {"weights cut short", cutShort},
    };
    for (const auto& [name, files] : cases) {
        ModelNet net;
        ASSERT_TRUE(net.loadStructure(files.structure, 1)) << name;
        EXPECT_FALSE(net.loadWeights(files.weights)) << name;
        EXPECT_FALSE(NetRun(net, square()).values(1, 4)) << name;
    }
}

TEST(ModelNets, OnlyABlobThatALayerWritesIsExtracted) {
    // Blob 1 is a gap, and the count says 4 where 3 are written.
    const NetFiles gaps = withWord(NetBuilder().convolution(0, 2, 1, {2}, {0}).build(),
                                   &NetFiles::structure, kBlobCountWord, 4);
    ModelNet net;
    ASSERT_TRUE(load(net, gaps));
    ASSERT_EQ(net.lastBlob(), 3);
    NetRun run(net, square());
    EXPECT_FALSE(run.values(1, 4));
    EXPECT_FALSE(run.values(net.lastBlob(), 4));
    EXPECT_FALSE(run.maps(3, 1));
    EXPECT_TRUE(run.values(2, 4));
}

TEST(ModelNets, ANetRunsOnlyWhereItsShapesAreInferred) {
    // The Input writes blob 5, which takes three planes; what blob 0 is fed meets weights for one.
    const NetFiles elsewhere =
        withWord(withWord(NetBuilder()
                              .convolution(5, 0, 1, {1, 1, 1}, {0})
                              .convolution(0, 1, 1, {1, 1, 1, 1, 1}, Floats(5))
                              .build(),
                          &NetFiles::structure, kInputBlobWord, 5),
                 &NetFiles::structure, kBlobCountWord, 6);
    ModelNet net;
    ASSERT_TRUE(load(net, elsewhere));
    EXPECT_FALSE(net.suits(square(3)));
    EXPECT_FALSE(NetRun(net, square(3)).values(1, 20));
}

TEST(ModelNets, AWindowThatARuntimeCannotComputeIsNotRun) {
    const std::tuple<const char*, NetFiles, std::size_t> cases[] = {
        // Rounded up, the last window along 3 starts at the edge: its mean is 0 / 0.
        {"an empty mean", NetBuilder().layer(Pooling, {0}, {1}, {{0, 1}, {1, 2}, {2, 3}}).build(),
         4},
        {"3 x 3 over one dimension",
         NetBuilder()
             .dense(0, 2, Floats(4 * 9, 0.25F), Floats(4))
             .convolution(2, 1, 3, Floats(9 * 4), {0}, {{4, 1}})
             .build(),
         1},
    };
    for (const auto& [name, files, count] : cases) {
        ModelNet net;
        ASSERT_TRUE(load(net, files)) << name;
        EXPECT_FALSE(NetRun(net, matOf(3, 3, Floats(9, 1))).values(1, count)) << name;
    }
}

} // namespace
} // namespace kestova::test
