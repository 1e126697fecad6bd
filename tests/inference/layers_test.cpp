// What the reference vectors leave out, with results worked out by hand.

#include "support/engine/mats.h"
#include "support/engine/net_builder.h"

#include <gmock/gmock.h>

#include <cmath>

namespace kestova::test {
namespace {

using enum LayerKind;
using testing::ElementsAre;
using testing::FloatNear;
using testing::Pointwise;

/// Two planes of 3 x 3.
const Floats kInput{1, 2, 3, 4, 5, 6, 7, 8, 9, -1, -2, -3, -4, -5, -6, -7, -8, -9};

Floats negativePlaneTimes(const Floats& slopes) {
    Floats values = kInput;
    for (std::size_t i = 9; i < values.size(); ++i) {
        values[i] *= slopes[i % slopes.size()];
    }
    return values;
}

Floats softmaxOf(Floats values) {
    float sum = 0;
    for (float& value : values) {
        sum += value = std::exp(value);
    }
    for (float& value : values) {
        value /= sum;
    }
    return values;
}

TEST(Layers, ComputeWhatTheFormatSays) {
    struct Case {
        const char* name;
        NetBuilder net;
        Floats expected;
    };
    const Case cases[] = {
        {"global maximum", NetBuilder().layer(Pooling, {0}, {9}, {{4, 1}}), {9, -1}},
        {"a mean ignores the overhang",
         NetBuilder().meanPool(0, 9, 2),
         {3, 4.5F, 7.5F, 9, -3, -4.5F, -7.5F, -9}},
        {"a maximum ignores the overhang",
         NetBuilder().layer(Pooling, {0}, {9}, {{1, 2}, {2, 2}}),
         {5, 6, 8, 9, -1, -3, -7, -9}},
        {"pooling one value",
         NetBuilder().layer(Pooling, {0}, {9}, {{1, 1}, {2, 2}}),
         {1, 3, 7, 9, -1, -3, -7, -9}},
        {"dilation",
         NetBuilder().convolution(0, 9, 2, {1, 10, 100, 1000, 0, 0, 0, 1}, {0}, {{2, 2}}),
         {9722}},
        {"two outputs per group",
         NetBuilder().convolution(0, 9, 1, {1, 2, 3, 4}, Floats(4), {{3, 3}, {7, 2}}, DepthWise),
         {1, 2, -3, -4}},
        {"a convolution of a pooled vector",
         NetBuilder().globalMeanPool(0, 1).convolution(1, 9, 1, {2, 1}, {1}),
         {6}},
        {"leaky ReLU", NetBuilder().layer(ReLU, {0}, {9}, {{0, 0.5F}}), negativePlaneTimes({0.5F})},
        {"one slope for all", NetBuilder().layer(PReLU, {0}, {9}, {{0, 1}}).plainWeights({2}),
         negativePlaneTimes({2})},
        {"flattening alone", NetBuilder().layer(Flatten, {0}, {9}), kInput},
        {"slopes of a flattened map",
         NetBuilder()
             .layer(Flatten, {0}, {1})
             .layer(PReLU, {1}, {9}, {{0, 18}})
             .plainWeights(kInput),
         negativePlaneTimes(kInput)},
        {"softmax of a flattened map", NetBuilder().layer(Flatten, {0}, {1}).softmax(1, 9),
         softmaxOf(kInput)},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.name);
        ncnn::Net net;
        ASSERT_TRUE(load(net, example.net.build()));
        EXPECT_THAT(valuesOf(run(net, matOf(3, 3, kInput), 9)),
                    Pointwise(FloatNear(1e-4F), example.expected));
    }
}

TEST(Extractor, GivesAnInnerBlobAsItWasBeforeTheNextLayer) {
    ncnn::Net net;
    ASSERT_TRUE(
        load(net, NetBuilder().convolution(0, 1, 1, {2}, {0}).layer(ReLU, {1}, {2}).build()));
    const ncnn::Mat input = matOf(2, 1, {-1, 3});

    EXPECT_THAT(valuesOf(run(net, input, 2)), ElementsAre(0, 6));
    EXPECT_THAT(valuesOf(run(net, input, 1)), ElementsAre(-2, 6));
    EXPECT_THAT(valuesOf(run(net, input, 2)), ElementsAre(0, 6));
}

TEST(Extractor, KeepsItsResultsWhileOthersRunAtManySizes) {
    ncnn::Net net;
    ASSERT_TRUE(load(net, NetBuilder().globalMeanPool(0, 1).build()));
    const ncnn::Mat first = run(net, matOf(2, 1, {1, 3}), 1);

    for (int round = 0; round < 2; ++round) {
        for (int width = 2; width < 30; ++width) {
            const auto level = static_cast<float>(width);
            EXPECT_THAT(valuesOf(run(net, matOf(width, 1, Floats(width, level)), 1)),
                        ElementsAre(FloatNear(level, 1e-4F)));
        }
    }
    EXPECT_THAT(valuesOf(first), ElementsAre(2));
}

TEST(Mat, PixelsSurviveTheRoundTripAndAreLimitedOnTheWayOut) {
    const Bytes pixels{10, 20, 30, 200, 100, 0};
    ncnn::Mat mat = ncnn::Mat::from_pixels(pixels.data(), ncnn::Mat::PIXEL_BGR2RGB, 2, 1);
    const ncnn::Mat untouched = mat.clone();
    const float means[] = {10, 0, 0};
    const float scales[] = {1, 0.5F, 2};
    mat.substract_mean_normalize(means, scales);

    Bytes out(pixels.size());
    untouched.to_pixels(out.data(), ncnn::Mat::PIXEL_RGB2BGR);
    EXPECT_EQ(out, pixels);
    mat.to_pixels(out.data(), ncnn::Mat::PIXEL_RGB);
    EXPECT_THAT(out, ElementsAre(20, 10, 20, 0, 50, 255));
}

} // namespace
} // namespace kestova::test
