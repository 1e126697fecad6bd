#include "support/engine/mats.h"
#include "support/engine/net_builder.h"

#include <gmock/gmock.h>

#include <cstring>
#include <limits>

namespace kestova::test {
namespace {

using enum LayerKind;

/// Has every kind of layer; takes one plane of 6 x 6 and ends in blob 12.
NetFiles soundNet() {
    return NetBuilder()
        .convolution(0, 1, 3, Floats(2 * 9, 0.1F), {0, 1}, {{4, 1}, {9, 3}, {10, Floats{0, 6}}})
        .split(1, {2, 3})
        .convolution(2, 4, 1, {1, 2}, {0, 0}, {{7, 2}}, DepthWise)
        .layer(BinaryOp, {3, 4}, {5})
        .layer(PReLU, {5}, {6}, {{0, 2}})
        .plainWeights({0.1F, 0.2F})
        .meanPool(6, 7, 3)
        .layer(ReLU, {7}, {8})
        .layer(Flatten, {8}, {9})
        .dense(9, 10, Floats(2 * 8, 0.1F), {0, 0})
        .layer(Sigmoid, {10}, {11})
        .softmax(11, 12)
        .build();
}

ncnn::Mat soundInput() {
    return matOf(6, 6, Floats(36, 1));
}

NetFiles withWord(NetFiles files, Bytes NetFiles::*file, std::size_t index, std::int32_t word) {
    std::memcpy(&(files.*file)[index * sizeof word], &word, sizeof word);
    return files;
}

TEST(MalformedNets, AreRefused) {
    const std::pair<const char*, NetFiles> cases[] = {
        {"wrong magic", withWord(soundNet(), &NetFiles::structure, 0, 7767516)},
        {"a billion layers", withWord(soundNet(), &NetFiles::structure, 1, 1 << 30)},
        {"a billion blobs", withWord(soundNet(), &NetFiles::structure, 2, 1 << 30)},
        {"a blob beyond the count", withWord(soundNet(), &NetFiles::structure, 2, 12)},
        {"an unknown tag", withWord(soundNet(), &NetFiles::weights, 0, 0x000D4B38)},
        {"a cycle", NetBuilder().layer(BinaryOp, {0, 2}, {1}).layer(ReLU, {1}, {2}).build()},
        {"a layer that feeds itself", NetBuilder().layer(ReLU, {1}, {1}).build()},
        {"a blob read twice", NetBuilder().layer(ReLU, {0}, {1}).layer(ReLU, {0}, {2}).build()},
        {"a blob written twice", NetBuilder().split(0, {1, 1}).build()},
        {"a negative blob", NetBuilder().split(0, {-1}).build()},
        {"a second input", NetBuilder().layer(Input, {}, {1}).build()},
        {"an unknown layer", NetBuilder().layer(LayerKind{8}, {0}, {1}).build()},
        {"an unknown parameter", NetBuilder().convolution(0, 1, 1, {1}, {0}, {{13, 2}}).build()},
        {"an unknown activation", NetBuilder().convolution(0, 1, 1, {1}, {0}, {{9, 6}}).build()},
        {"a clip without limits", NetBuilder().convolution(0, 1, 1, {1}, {0}, {{9, 3}}).build()},
        {"a stride of 0", NetBuilder().convolution(0, 1, 1, {1}, {0}, {{3, 0}}).build()},
        {"weights that fit no kernel", NetBuilder().convolution(0, 1, 3, Floats(10), {0}).build()},
        {"a quotient",
         NetBuilder().split(0, {1, 2}).layer(BinaryOp, {1, 2}, {3}, {{0, 3}}).build()},
        {"a sum of one", NetBuilder().layer(BinaryOp, {0}, {1}).build()},
        {"a crop that keeps no channel",
         NetBuilder().layer(Crop, {0}, {1}, {{0, 1}, {1, 1}, {3, 2}, {4, 2}}).build()},
        {"a nearest-neighbour resize",
         NetBuilder().layer(Interp, {0}, {1}, {{0, 1}, {3, 4}, {4, 4}}).build()},
        {"a resize by scale",
         NetBuilder().layer(Interp, {0}, {1}, {{0, 2}, {1, 2.0F}, {2, 2.0F}}).build()},
        {"a reshape that keeps a side",
         NetBuilder().layer(Reshape, {0}, {1}, {{0, 4}, {1, 4}}).build()},
        {"a permuting reshape",
         NetBuilder().layer(Reshape, {0}, {1}, {{0, 4}, {1, 4}, {2, 1}, {3, 1}}).build()},
        {"a grid of interleaved points",
         NetBuilder().split(0, {1, 2}).layer(GridSample, {1, 2}, {3}, {{3, 0}}).build()},
        {"a reflecting grid sample",
         NetBuilder().split(0, {1, 2}).layer(GridSample, {1, 2}, {3}, {{1, 3}, {3, 1}}).build()},
        {"a nearest-neighbour grid sample",
         NetBuilder().split(0, {1, 2}).layer(GridSample, {1, 2}, {3}, {{0, 2}, {3, 1}}).build()},
        {"a grid sample without its grid",
         NetBuilder().layer(GridSample, {0}, {1}, {{3, 1}}).build()},
        {"the old softmax", NetBuilder().layer(Softmax, {0}, {1}).build()},
        {"two billion weights", NetBuilder().dense(0, 1, {1}, {0}, {{2, 2'000'000'000}}).build()},
        {"a weight that is no number",
         NetBuilder().dense(0, 1, {std::numeric_limits<float>::quiet_NaN()}, {0}).build()},
    };
    for (const auto& [name, files] : cases) {
        ncnn::Net net;
        ASSERT_TRUE(load(net, soundNet()));
        EXPECT_FALSE(load(net, files)) << name;
        EXPECT_TRUE(run(net, soundInput(), 12).empty()) << name;
    }
}

TEST(MalformedNets, EveryTruncationIsRefused) {
    for (const auto file : {&NetFiles::structure, &NetFiles::weights}) {
        for (NetFiles files = soundNet(); !(files.*file).empty();) {
            (files.*file).pop_back();
            ncnn::Net net;
            EXPECT_FALSE(load(net, files)) << (files.*file).size();
        }
    }
}

// Counts on the sanitizers as much as on its own check.
TEST(MalformedNets, NoChangedWordHarmsALoadOrARun) {
    const NetFiles sound = soundNet();
    int runs = 0;
    for (std::size_t index = 0; index < sound.structure.size() / 4; ++index) {
        for (const int word :
             {-23310, -233, -1, 0, 1, 2, 3, 4, 7, 14, 21, 33, 255, 65536, 0x7FFFFFFF}) {
            ncnn::Net net;
            if (load(net, withWord(sound, &NetFiles::structure, index, word))) {
                runs += run(net, soundInput(), 12).empty() ? 0 : 1;
            }
        }
    }
    EXPECT_GT(runs, 50);
}

TEST(MalformedNets, AnInputThatDoesNotSuitFailsTheRunAlone) {
    ncnn::Net net;
    ASSERT_TRUE(load(net, soundNet()));

    EXPECT_TRUE(run(net, {}, 12).empty());
    EXPECT_TRUE(run(net, matOf(6, 6, Floats(72)), 12).empty()) << "two planes";
    EXPECT_TRUE(run(net, matOf(9, 9, Floats(81)), 12).empty()) << "too large for the dense layer";
    EXPECT_TRUE(run(net, matOf(2, 2, Floats(4)), 12).empty()) << "smaller than the pooling";
    EXPECT_TRUE(run(net, soundInput(), 13).empty());
    EXPECT_TRUE(run(net, soundInput(), -1).empty());
    EXPECT_FALSE(run(net, soundInput(), 12).empty());
}

TEST(MalformedNets, ACropBeyondItsInputFailsTheRun) {
    ncnn::Net net;
    ASSERT_TRUE(load(
        net,
        NetBuilder().layer(Crop, {0}, {1}, {{0, 2}, {1, 1}, {3, 3}, {4, 2}, {5, -233}}).build()));

    EXPECT_FALSE(run(net, matOf(5, 3, Floats(15)), 1).empty());
    EXPECT_TRUE(run(net, matOf(4, 3, Floats(12)), 1).empty()) << "a column short";
    EXPECT_TRUE(run(net, matOf(5, 2, Floats(10)), 1).empty()) << "a row short";
}

TEST(MalformedNets, AReshapeToAnotherCountFailsTheRun) {
    ncnn::Net net;
    ASSERT_TRUE(load(net, NetBuilder().layer(Reshape, {0}, {1}, {{0, 2}, {1, 3}, {2, 2}}).build()));

    EXPECT_FALSE(run(net, matOf(4, 3, Floats(12)), 1).empty());
    EXPECT_TRUE(run(net, matOf(5, 3, Floats(15)), 1).empty());
}

TEST(MalformedNets, AGridOfOtherThanTwoPlanesFailsTheRun) {
    ncnn::Net net;
    ASSERT_TRUE(load(net, NetBuilder()
                              .split(0, {1, 2})
                              .layer(Reshape, {2}, {3}, {{0, 3}, {1, 2}, {2, 2}})
                              .layer(GridSample, {1, 3}, {4}, {{3, 1}})
                              .build()));

    EXPECT_FALSE(run(net, matOf(4, 3, Floats(12)), 4).empty());
    ncnn::Net threePlanes;
    ASSERT_TRUE(load(threePlanes, NetBuilder()
                                      .split(0, {1, 2})
                                      .layer(Reshape, {2}, {3}, {{0, 2}, {1, 2}, {2, 3}})
                                      .layer(GridSample, {1, 3}, {4}, {{3, 1}})
                                      .build()));
    EXPECT_TRUE(run(threePlanes, matOf(4, 3, Floats(12)), 4).empty());
}

TEST(MalformedNets, AResizeOfASinglePixelSideFailsTheRun) {
    ncnn::Net net;
    ASSERT_TRUE(load(net, NetBuilder().layer(Interp, {0}, {1}, {{0, 2}, {3, 4}, {4, 4}}).build()));

    EXPECT_FALSE(run(net, matOf(2, 2, Floats(4)), 1).empty());
    EXPECT_TRUE(run(net, matOf(1, 3, Floats(3)), 1).empty()) << "one column";
    EXPECT_TRUE(run(net, matOf(3, 1, Floats(3)), 1).empty()) << "one row";
}

TEST(MalformedNets, ARunThatWouldNeedGigabytesFails) {
    ncnn::Net net;
    ASSERT_TRUE(load(
        net, NetBuilder().convolution(0, 1, 1, Floats(8192), Floats(8192), {{4, 256}}).build()));
    EXPECT_TRUE(run(net, soundInput(), 1).empty());
}

} // namespace
} // namespace kestova::test
