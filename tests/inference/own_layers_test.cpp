// Our kernels against the same arithmetic in plain loops, and inside nets against XNNPACK.

#include "inference/crop.h"
#include "inference/depthwise.h"
#include "inference/grid_sample.h"
#include "inference/narrow_convolution.h"
#include "inference/tiled_convolution.h"
#include "support/engine/mats.h"
#include "support/engine/net_builder.h"

#include <gmock/gmock.h>

#include <limits>
#include <random>

namespace kestova::inference {
namespace {

void fillRandomly(std::vector<float>& values, std::mt19937& random) {
    std::uniform_real_distribution<float> distribution(-1, 1);
    for (float& value : values) {
        value = distribution(random);
    }
}

struct Case {
    std::size_t channels;
    std::size_t height;
    std::size_t width;
    int stride;
    int padding;
    Activation activation;
};

Layer depthwiseLayer(const Case& example, std::mt19937& random) {
    std::uniform_real_distribution<float> values(-1, 1);
    const auto channels = static_cast<int>(example.channels);
    Layer layer{.type = LayerType::ConvolutionDepthWise,
                .window = {3, 3, example.stride, 1, example.padding},
                .activation = example.activation,
                .outputChannels = channels,
                .groups = channels,
                .weightCount = channels * 9};
    layer.weights.resize(example.channels * 9);
    layer.bias.resize(example.channels);
    for (std::vector<float>* target : {&layer.weights, &layer.bias}) {
        for (float& value : *target) {
            value = values(random);
        }
    }
    return layer;
}

Shape outputOf(const Case& example) {
    const auto side = [&](std::size_t input) {
        return (input + 2 * static_cast<std::size_t>(example.padding) - 3) /
                   static_cast<std::size_t>(example.stride) +
               1;
    };
    return {side(example.height), side(example.width), example.channels};
}

TEST(Depthwise, GivesWhatPlainLoopsGive) {
    if (!__builtin_cpu_supports("avx2")) {
        GTEST_SKIP() << "XNNPACK runs these layers without AVX2";
    }
    const Activation none;
    const Activation relu{.kind = Activation::Kind::ReLU};
    const Activation clip{.kind = Activation::Kind::Clip, .min = -0.5F, .max = 0.25F};
    const Case cases[] = {
        {8, 7, 9, 1, 1, relu},
        {16, 8, 8, 2, 1, none},
        {24, 5, 3, 1, 1, clip},
        {32, 6, 7, 2, 1, relu},
        {40, 4, 4, 1, 0, relu},
        {96, 3, 5, 2, 1, none},
        {8, 1, 1, 1, 1, relu},
        {16, 9, 2, 2, 2, clip},
        {8, 3, 3, 1, 0, none},
        // Wide enough for several outputs to share one pass over their windows.
        {24, 5, 20, 2, 1, relu},
        {32, 4, 12, 1, 1, none},
        {8, 3, 17, 2, 0, clip},
        {8, 3, 21, 1, 1, relu},
        {16, 4, 19, 1, 2, clip},
        {64, 3, 11, 1, 1, relu},
        {40, 3, 13, 2, 1, none},
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> values(-2, 2);
    for (const Case& example : cases) {
        SCOPED_TRACE(testing::Message() << example.channels << " channels, " << example.height
                                        << " x " << example.width << ", stride " << example.stride
                                        << ", padding " << example.padding);
        const Layer layer = depthwiseLayer(example, random);
        const Shape input{example.height, example.width, example.channels};
        const Shape output = outputOf(example);
        std::vector<float> in(input.size());
        for (float& value : in) {
            value = values(random);
        }

        const std::unique_ptr<Depthwise> fast = Depthwise::of(layer, input, output);
        ASSERT_NE(fast, nullptr);
        std::vector<float> out(output.size());
        fast->run(in.data(), out.data());
        const std::vector<float> plain = plainDepthwise(layer, input, output, in);
        for (std::size_t i = 0; i < out.size(); ++i) {
            ASSERT_EQ(out[i], plain[i]) << "value " << i;
        }
    }
}

TEST(Depthwise, LeavesOtherLayersToXnnpack) {
    std::mt19937 random(7);
    const Shape input{8, 8, 8};
    const Shape output{8, 8, 8};
    const auto changed = [&](auto change) {
        Layer layer = depthwiseLayer({8, 8, 8, 1, 1, {}}, random);
        change(layer);
        return layer;
    };
    const Layer others[] = {
        changed([](Layer& layer) {
            layer.window = {5, 5, 1, 1, 2};
        }),
        changed([](Layer& layer) { layer.window.dilation = 2; }),
        changed([](Layer& layer) { layer.window.stride = 3; }),
        changed([](Layer& layer) { layer.groups = 4; }),
        changed([](Layer& layer) { layer.activation.kind = Activation::Kind::Leaky; }),
        changed([](Layer& layer) { layer.type = LayerType::Pooling; }),
    };
    for (const Layer& layer : others) {
        EXPECT_EQ(Depthwise::of(layer, input, output), nullptr) << &layer - others;
    }
    EXPECT_EQ(Depthwise::of(changed([](Layer&) {}), {8, 8, 12}, output), nullptr) << "12 channels";
}

struct NarrowCase {
    std::size_t inputs;
    std::size_t outputs;
    std::size_t height;
    std::size_t width;
    int stride;
    int padding;
    Activation activation;
};

Layer narrowLayer(const NarrowCase& example, std::mt19937& random) {
    Layer layer{.type = LayerType::Convolution,
                .window = {3, 3, example.stride, 1, example.padding},
                .activation = example.activation,
                .outputChannels = static_cast<int>(example.outputs),
                .weightCount = static_cast<int>(example.outputs * example.inputs * 9)};
    layer.weights.resize(example.outputs * example.inputs * 9);
    layer.bias.resize(example.outputs);
    fillRandomly(layer.weights, random);
    fillRandomly(layer.bias, random);
    return layer;
}

TEST(NarrowConvolution, GivesWhatPlainLoopsGiveFromEitherLayout) {
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) {
        GTEST_SKIP() << "XNNPACK runs these layers without AVX2 and FMA";
    }
    const Activation none;
    const Activation relu{.kind = Activation::Kind::ReLU};
    const Activation clip{.kind = Activation::Kind::Clip, .min = -0.5F, .max = 0.25F};
    const NarrowCase cases[] = {
        {1, 8, 7, 9, 2, 1, relu},
        {3, 8, 8, 8, 1, 1, none},
        {2, 16, 5, 3, 1, 0, clip},
        {4, 24, 6, 7, 2, 1, relu},
        {3, 8, 1, 1, 1, 1, relu},
        {1, 16, 9, 2, 2, 2, clip},
        // Wide enough for whole runs of outputs, with a last run that overlaps the one before.
        {3, 8, 5, 37, 2, 1, relu},
        {1, 8, 4, 21, 1, 1, none},
        {2, 16, 3, 30, 1, 0, clip},
        {4, 8, 6, 40, 2, 2, none},
    };
    std::mt19937 random(5);
    for (const NarrowCase& example : cases) {
        SCOPED_TRACE(testing::Message() << example.inputs << " to " << example.outputs << ", "
                                        << example.height << " x " << example.width << ", stride "
                                        << example.stride << ", padding " << example.padding);
        const Layer layer = narrowLayer(example, random);
        const Shape input{example.height, example.width, example.inputs};
        const auto side = [&](std::size_t length) {
            return (length + 2 * static_cast<std::size_t>(example.padding) - 3) /
                       static_cast<std::size_t>(example.stride) +
                   1;
        };
        const Shape output{side(example.height), side(example.width), example.outputs};
        // The planes of an odd area are padded apart.
        ncnn::Mat planes(static_cast<int>(example.width), static_cast<int>(example.height),
                         static_cast<int>(example.inputs));
        std::vector<float> channelLast(input.size());
        fillRandomly(channelLast, random);
        for (std::size_t i = 0; i < input.size(); ++i) {
            planes.channel(static_cast<int>(i % example.inputs))[i / example.inputs] =
                channelLast[i];
        }

        const std::unique_ptr<NarrowConvolution> fast = NarrowConvolution::of(layer, input, output);
        ASSERT_NE(fast, nullptr);
        std::vector<float> fromChannelLast(output.size());
        fast->run(channelLast.data(), fromChannelLast.data());
        std::vector<float> fromPlanes(output.size());
        fast->runOnPlanes(planes, fromPlanes.data());
        const std::vector<float> plain = plainNarrowConvolution(layer, input, output, channelLast);
        for (std::size_t i = 0; i < plain.size(); ++i) {
            ASSERT_EQ(fromChannelLast[i], plain[i]) << "value " << i;
            ASSERT_EQ(fromPlanes[i], plain[i]) << "value " << i << " from planes";
        }
    }
}

TEST(NarrowConvolution, LeavesOtherLayersToXnnpack) {
    std::mt19937 random(5);
    const Shape input{8, 8, 3};
    const Shape output{8, 8, 8};
    const auto changed = [&](auto change) {
        Layer layer = narrowLayer({3, 8, 8, 8, 1, 1, {}}, random);
        change(layer);
        return layer;
    };
    const Layer others[] = {
        changed([](Layer& layer) {
            layer.window = {5, 5, 1, 1, 2};
        }),
        changed([](Layer& layer) { layer.window.dilation = 2; }),
        changed([](Layer& layer) { layer.window.stride = 3; }),
        changed([](Layer& layer) { layer.outputChannels = 12; }),
        changed([](Layer& layer) { layer.activation.kind = Activation::Kind::Sigmoid; }),
        changed([](Layer& layer) { layer.type = LayerType::InnerProduct; }),
    };
    for (const Layer& layer : others) {
        EXPECT_EQ(NarrowConvolution::of(layer, input, output), nullptr) << &layer - others;
    }
    Layer grouped = narrowLayer({4, 8, 8, 8, 1, 1, {}}, random);
    grouped.groups = 2;
    grouped.weights.resize(grouped.weights.size() / 2);
    EXPECT_EQ(NarrowConvolution::of(grouped, {8, 8, 4}, output), nullptr) << "two groups";
    Layer wide = narrowLayer({5, 8, 8, 8, 1, 1, {}}, random);
    EXPECT_EQ(NarrowConvolution::of(wide, {8, 8, 5}, output), nullptr) << "5 inputs";
}

TEST(Crop, CutsTheSameFromEitherLayout) {
    // An odd width pads the planes apart; the rectangle touches neither edge.
    const Shape input{7, 9, 3};
    const Region region{.x = 2, .y = 1, .width = 5, .height = 4};
    const Shape output{4, 5, 3};
    ncnn::Mat planes(9, 7, 3);
    std::vector<float> channelLast(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        channelLast[i] = static_cast<float>(i);
        planes.channel(static_cast<int>(i % 3))[i / 3] = channelLast[i];
    }
    std::vector<float> expected;
    for (std::size_t y = 1; y < 5; ++y) {
        for (std::size_t x = 2; x < 7; ++x) {
            for (std::size_t c = 0; c < 3; ++c) {
                expected.push_back(channelLast[(y * 9 + x) * 3 + c]);
            }
        }
    }

    Crop crop(region, input, output);
    std::vector<float> fromChannelLast(output.size());
    crop.run(channelLast.data(), fromChannelLast.data());
    std::vector<float> fromPlanes(output.size());
    crop.runOnPlanes(planes, fromPlanes.data());
    EXPECT_EQ(fromChannelLast, expected);
    EXPECT_EQ(fromPlanes, expected);
}

// Points that the reference vectors do not hold: the exact edges, and points that no pixel lies
// near, which must read nothing rather than overflow an index.
TEST(GridSample, ReadsNothingWhereNoPixelLies) {
    const Shape input{2, 3, 2};
    const std::vector<float> values{1, 10, 2, 20, 3, 30, 4, 40, 5, 50, 6, 60};
    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* point;
        float x;
        float y;
        bool clampsToBorder;
        std::vector<float> expected;
    } cases[] = {
        {"the first pixel's centre", -2.0F / 3, -0.5F, false, {1, 10}},
        {"the last pixel's centre", 2.0F / 3, 0.5F, false, {6, 60}},
        {"half a pixel beyond the last, zeros", 1, 0.5F, false, {3, 30}},
        {"half a pixel beyond the last, the border", 1, 0.5F, true, {6, 60}},
        {"far outside", 1e30F, -1e30F, false, {0, 0}},
        {"far outside, the border", 1e30F, -1e30F, true, {3, 30}},
        {"infinitely far", infinity, 0, false, {0, 0}},
        {"not a number", nan, 0, false, {0, 0}},
        {"not a number, the border", nan, 0, true, {0, 0}},
    };
    for (const auto& example : cases) {
        GridSample sample({.clampsToBorder = example.clampsToBorder}, input, {1, 1, 2});
        const std::vector<float> grid{example.x, example.y};
        std::vector<float> output(2, -1);
        sample.runPair(values.data(), grid.data(), output.data());
        EXPECT_THAT(output, testing::Pointwise(testing::FloatNear(1e-5F), example.expected))
            << example.point;
    }
}

struct TiledCase {
    std::size_t inputs;
    std::size_t outputs;
    std::size_t height;
    std::size_t width;
    int side;
    int stride;
    int padding;
    Activation activation;
};

Layer tiledLayer(const TiledCase& example, std::mt19937& random) {
    const std::size_t count =
        example.outputs * example.inputs * static_cast<std::size_t>(example.side * example.side);
    Layer layer{.type = LayerType::Convolution,
                .window = {example.side, example.side, example.stride, 1, example.padding},
                .activation = example.activation,
                .outputChannels = static_cast<int>(example.outputs),
                .weightCount = static_cast<int>(count)};
    layer.weights.resize(count);
    layer.bias.resize(example.outputs);
    fillRandomly(layer.weights, random);
    fillRandomly(layer.bias, random);
    return layer;
}

Shape outputOf(const TiledCase& example) {
    const auto side = [&](std::size_t length) {
        return (length + 2 * static_cast<std::size_t>(example.padding) -
                static_cast<std::size_t>(example.side)) /
                   static_cast<std::size_t>(example.stride) +
               1;
    };
    return {side(example.height), side(example.width), example.outputs};
}

bool hasAvx2AndFma() {
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

// A tap on the border of zeros adds nothing, where the plain loops skip it.
TEST(TiledConvolution, GivesWhatPlainLoopsGive) {
    if (!hasAvx2AndFma()) {
        GTEST_SKIP() << "XNNPACK runs these layers without AVX2 and FMA";
    }
    const Activation none;
    const Activation relu{.kind = Activation::Kind::ReLU};
    const Activation clip{.kind = Activation::Kind::Clip, .min = -0.5F, .max = 0.25F};
    const TiledCase cases[] = {
        // The first layers of the engine's nets.
        {1, 16, 20, 23, 6, 3, 0, relu},
        {3, 24, 16, 12, 4, 4, 0, relu},
        {3, 32, 9, 11, 4, 2, 0, relu},
        // Their 3 x 3 layers, with whole and partial blocks of outputs and tiles of pixels.
        {16, 32, 9, 9, 3, 2, 1, relu},
        {32, 32, 6, 6, 3, 1, 1, none},
        {48, 48, 5, 4, 3, 2, 1, clip},
        {24, 32, 7, 9, 3, 1, 0, relu},
        {64, 96, 4, 4, 3, 2, 1, none},
        {8, 20, 3, 3, 3, 1, 2, clip},
        {5, 40, 1, 1, 3, 1, 1, relu},
        {2, 8, 7, 3, 2, 2, 1, relu},
        // 1 x 1 layers, down to a single output.
        {96, 48, 5, 5, 1, 1, 0, relu},
        {32, 1, 6, 6, 1, 1, 0, none},
        {48, 4, 3, 5, 1, 1, 0, none},
        {8, 24, 9, 7, 1, 2, 0, clip},
    };
    std::mt19937 random(3);
    for (const TiledCase& example : cases) {
        SCOPED_TRACE(testing::Message()
                     << example.inputs << " to " << example.outputs << ", " << example.height
                     << " x " << example.width << ", window " << example.side << ", stride "
                     << example.stride << ", padding " << example.padding);
        const Layer layer = tiledLayer(example, random);
        const Shape input{example.height, example.width, example.inputs};
        const Shape output = outputOf(example);
        std::vector<float> in(input.size());
        fillRandomly(in, random);

        TiledConvolution fast(layer, input, output);
        // Twice, as a plan runs it: the border must stay zero.
        for (int round = 0; round < 2; ++round) {
            std::vector<float> out(output.size(), 7);
            fast.run(in.data(), out.data());
            const std::vector<float> plain = plainTiledConvolution(layer, input, output, in);
            for (std::size_t i = 0; i < plain.size(); ++i) {
                ASSERT_EQ(out[i], plain[i]) << "value " << i << ", round " << round;
            }
            fillRandomly(in, random);
        }
    }
}

Layer preluOf(std::size_t slopes, std::mt19937& random) {
    Layer layer{.type = LayerType::PReLU, .weightCount = static_cast<int>(slopes)};
    layer.weights.resize(slopes);
    fillRandomly(layer.weights, random);
    return layer;
}

std::vector<float> plainPrelu(std::vector<float> values, const Layer& prelu, std::size_t channels) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const float slope = prelu.weights[prelu.weights.size() == 1 ? 0 : i % channels];
        values[i] = values[i] < 0 ? values[i] * slope : values[i];
    }
    return values;
}

// The layers of the anti-spoof net: convolutions of converted channel counts, then a PReLU.
TEST(OwnLayers, ApplyThePreluAfterThemAsPlainLoopsDo) {
    if (!hasAvx2AndFma()) {
        GTEST_SKIP() << "XNNPACK runs these layers without AVX2 and FMA";
    }
    const Activation none;
    const Activation clip{.kind = Activation::Kind::Clip, .min = -0.5F, .max = 0.25F};
    struct PreluCase {
        TiledCase convolution;
        /// A depthwise layer of `convolution.outputs` channels instead, when set.
        bool depthwise;
        std::size_t slopes;
    };
    const PreluCase cases[] = {
        {{32, 104, 5, 7, 1, 1, 0, none}, false, 104}, {{16, 26, 4, 5, 1, 1, 0, none}, false, 26},
        {{8, 13, 5, 5, 3, 2, 1, clip}, false, 1},     {{0, 104, 6, 5, 3, 2, 1, none}, true, 104},
        {{0, 16, 4, 4, 3, 1, 1, clip}, true, 1},
    };
    std::mt19937 random(5);
    for (const PreluCase& example : cases) {
        const TiledCase& shape = example.convolution;
        SCOPED_TRACE(testing::Message() << shape.inputs << " to " << shape.outputs << ", window "
                                        << shape.side << ", " << example.slopes << " slopes");
        const Layer prelu = preluOf(example.slopes, random);
        Layer layer;
        Shape input;
        Shape output;
        std::unique_ptr<OwnLayer> fast;
        if (example.depthwise) {
            const Case depthwise{shape.outputs, shape.height,  shape.width,
                                 shape.stride,  shape.padding, shape.activation};
            layer = depthwiseLayer(depthwise, random);
            input = {shape.height, shape.width, shape.outputs};
            output = outputOf(depthwise);
            fast = std::make_unique<Depthwise>(layer, input, output);
        } else {
            layer = tiledLayer(shape, random);
            input = {shape.height, shape.width, shape.inputs};
            output = outputOf(shape);
            fast = std::make_unique<TiledConvolution>(layer, input, output);
        }
        std::vector<float> in(input.size());
        fillRandomly(in, random);
        const std::vector<float> plain =
            plainPrelu(example.depthwise ? plainDepthwise(layer, input, output, in)
                                         : plainTiledConvolution(layer, input, output, in),
                       prelu, output.channels);

        EXPECT_FALSE(fast->absorb(Layer{.type = LayerType::ReLU})) << "no PReLU";
        EXPECT_FALSE(fast->absorb(preluOf(output.channels + 1, random))) << "other slopes";
        ASSERT_TRUE(fast->absorb(prelu));
        EXPECT_FALSE(fast->absorb(prelu)) << "a second PReLU";
        std::vector<float> out(output.size(), 7);
        fast->run(in.data(), out.data());
        for (std::size_t i = 0; i < plain.size(); ++i) {
            ASSERT_EQ(out[i], plain[i]) << "value " << i;
        }
    }
}

TEST(TiledConvolution, TakesOnlyConvolutionsOfOneGroupWhereXnnpackLacksAvx512) {
    std::mt19937 random(3);
    const Shape input{8, 8, 8};
    const Shape output{8, 8, 16};
    const auto changed = [&](auto change) {
        Layer layer = tiledLayer({8, 16, 8, 8, 3, 1, 1, {}}, random);
        change(layer);
        return layer;
    };
    const bool isOwn = hasAvx2AndFma() && !__builtin_cpu_supports("avx512f");
    EXPECT_EQ(TiledConvolution::of(changed([](Layer&) {}), input, output) != nullptr, isOwn);
    const Layer head = tiledLayer({32, 1, 8, 8, 1, 1, 0, {}}, random);
    EXPECT_EQ(TiledConvolution::of(head, {8, 8, 32}, {8, 8, 1}) != nullptr, isOwn) << "a head";
    const Layer thin = tiledLayer({3, 1, 8, 8, 1, 1, 0, {}}, random);
    EXPECT_EQ(TiledConvolution::of(thin, {8, 8, 3}, {8, 8, 1}), nullptr) << "one output of three";

    const Layer others[] = {
        changed([](Layer& layer) { layer.window.dilation = 2; }),
        changed([](Layer& layer) { layer.window.height = 1; }),
        changed([](Layer& layer) { layer.activation.kind = Activation::Kind::Leaky; }),
        changed([](Layer& layer) { layer.activation.kind = Activation::Kind::Sigmoid; }),
        changed([](Layer& layer) { layer.type = LayerType::InnerProduct; }),
    };
    for (const Layer& layer : others) {
        EXPECT_EQ(TiledConvolution::of(layer, input, output), nullptr) << &layer - others;
    }
    Layer grouped = changed([](Layer&) {});
    grouped.groups = 2;
    grouped.weights.resize(grouped.weights.size() / 2);
    EXPECT_EQ(TiledConvolution::of(grouped, input, output), nullptr) << "two groups";
}

} // namespace
} // namespace kestova::inference

namespace kestova::test {
namespace {

Floats someValues(std::size_t count, std::mt19937& random) {
    std::uniform_real_distribution<float> values(-1, 1);
    Floats result(count);
    for (float& value : result) {
        value = values(random);
    }
    return result;
}

/// A padded window of 3 x 3 with `activation`, which is 2 (with a slope of 1) or none.
LayerParameters windowOf(int stride, int groups, int activation) {
    LayerParameters parameters{{3, stride}, {4, 1}};
    if (groups > 1) {
        parameters.insert({7, groups});
    }
    if (activation != 0) {
        parameters.insert({{9, activation}, {10, Floats{1}}});
    }
    return parameters;
}

/// Our layers after a convolution on the input's planes and between splits, a sum, full
/// convolutions of 1 x 1 and 3 x 3, a flattening and a dense layer. With `activation` 2 and a slope
/// of 1, each of them is left to XNNPACK and computes the same.
NetFiles mixedNet(int activation) {
    std::mt19937 random(11);
    const auto some = [&](std::size_t count) { return someValues(count, random); };
    // Weights small enough to keep the sums near 1, where the tolerance means something.
    const auto small = [&](std::size_t count) {
        Floats values = some(count);
        for (float& value : values) {
            value /= 8;
        }
        return values;
    };
    const auto window = [&](int stride, int groups) {
        return windowOf(stride, groups, activation);
    };
    LayerParameters pointwise = windowOf(1, 1, activation);
    pointwise.erase(4);
    return NetBuilder()
        .convolution(0, 1, 3, some(8 * 3 * 9), some(8), window(1, 1))
        .convolution(1, 2, 3, some(72), some(8), window(1, 8), LayerKind::DepthWise)
        .split(2, {3, 4})
        .convolution(3, 5, 3, some(72), some(8), window(1, 8), LayerKind::DepthWise)
        .layer(LayerKind::BinaryOp, {4, 5}, {6})
        .convolution(6, 7, 3, some(72), some(8), window(2, 8), LayerKind::DepthWise)
        .convolution(7, 8, 1, small(20 * 8), some(20), pointwise)
        .convolution(8, 9, 3, small(8 * 20 * 9), some(8), window(1, 1))
        .layer(LayerKind::Flatten, {9}, {10})
        .dense(10, 11, some(3 * 160), some(3))
        .build();
}

/// A convolution of our own whose input XNNPACK reads too, so that it cannot take the planes.
NetFiles sharedInputNet(int activation) {
    std::mt19937 random(13);
    const auto some = [&](std::size_t count) { return someValues(count, random); };
    return NetBuilder()
        .split(0, {1, 2})
        .convolution(1, 3, 3, some(16 * 3 * 9), some(16), windowOf(2, 1, activation))
        .convolution(2, 4, 3, some(16 * 3 * 9), some(16),
                     {{3, 2}, {4, 1}, {9, 2}, {10, Floats{0.5F}}})
        .layer(LayerKind::BinaryOp, {3, 4}, {5})
        .build();
}

/// A 1 x 1 convolution of 13 channels and a depthwise one of 16, each followed by a PReLU, as in
/// the anti-spoof net. With `activation` 2 and a slope of 1, XNNPACK runs them all.
NetFiles preluNet(int activation) {
    std::mt19937 random(17);
    const auto some = [&](std::size_t count) { return someValues(count, random); };
    LayerParameters pointwise = windowOf(1, 1, activation);
    pointwise.erase(4);
    return NetBuilder()
        .convolution(0, 1, 1, some(13 * 3), some(13), pointwise)
        .layer(LayerKind::PReLU, {1}, {2}, {{0, 13}})
        .plainWeights(some(13))
        .convolution(2, 3, 1, some(16 * 13), some(16), pointwise)
        .convolution(3, 4, 3, some(16 * 9), some(16), windowOf(1, 16, activation),
                     LayerKind::DepthWise)
        .layer(LayerKind::PReLU, {4}, {5}, {{0, 1}})
        .plainWeights(some(1))
        .build();
}

TEST(OwnLayers, RunBetweenXnnpacksStepsAsXnnpackWould) {
    const ncnn::Mat input = matOf(9, 7, Floats(3 * 63, 0.5F));
    struct Net {
        NetFiles (*files)(int activation);
        int blobs[2];
    };
    // A wanted blob 1 keeps its PReLU out of the convolution before it.
    for (const Net& net :
         {Net{mixedNet, {2, 11}}, Net{sharedInputNet, {3, 5}}, Net{preluNet, {1, 5}}}) {
        ncnn::Net ours;
        ncnn::Net xnnpack;
        ASSERT_TRUE(load(ours, net.files(0)));
        ASSERT_TRUE(load(xnnpack, net.files(2)));
        for (const int blob : net.blobs) {
            const Floats expected = valuesOf(run(xnnpack, input, blob));
            ASSERT_FALSE(expected.empty());
            EXPECT_THAT(valuesOf(run(ours, input, blob)),
                        testing::Pointwise(testing::FloatNear(1e-4F), expected))
                << "blob " << blob;
        }
    }
}

} // namespace
} // namespace kestova::test
