// Our kernels against the same arithmetic in plain loops, and inside nets against XNNPACK.

#include "inference/depthwise.h"
#include "support/engine/mats.h"
#include "support/engine/net_builder.h"

#include <gmock/gmock.h>

#include <random>

namespace kestova::inference {
namespace {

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

} // namespace
} // namespace kestova::inference

namespace kestova::test {
namespace {

/// Our layers after a convolution and between splits, a sum, a flattening and a dense layer. With
/// `activation` 2 and a slope of 1, each of them is left to XNNPACK and computes the same.
NetFiles mixedNet(int activation) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> values(-1, 1);
    const auto some = [&](std::size_t count) {
        Floats result(count);
        for (float& value : result) {
            value = values(random);
        }
        return result;
    };
    const auto window = [&](int stride, int groups) {
        LayerParameters parameters{{3, stride}, {4, 1}};
        if (groups > 1) {
            parameters.insert({7, groups});
        }
        if (activation != 0) {
            parameters.insert({{9, activation}, {10, Floats{1}}});
        }
        return parameters;
    };
    return NetBuilder()
        .convolution(0, 1, 3, some(8 * 3 * 9), some(8), window(1, 1))
        .convolution(1, 2, 3, some(72), some(8), window(1, 8), LayerKind::DepthWise)
        .split(2, {3, 4})
        .convolution(3, 5, 3, some(72), some(8), window(1, 8), LayerKind::DepthWise)
        .layer(LayerKind::BinaryOp, {4, 5}, {6})
        .convolution(6, 7, 3, some(72), some(8), window(2, 8), LayerKind::DepthWise)
        .layer(LayerKind::Flatten, {7}, {8})
        .dense(8, 9, some(3 * 160), some(3))
        .build();
}

TEST(OwnLayers, RunBetweenXnnpacksStepsAsXnnpackWould) {
    const ncnn::Mat input = matOf(9, 7, Floats(3 * 63, 0.5F));
    ncnn::Net ours;
    ncnn::Net xnnpack;
    ASSERT_TRUE(load(ours, mixedNet(0)));
    ASSERT_TRUE(load(xnnpack, mixedNet(2)));
    for (const int blob : {2, 9}) {
        const Floats expected = valuesOf(run(xnnpack, input, blob));
        ASSERT_FALSE(expected.empty());
        EXPECT_THAT(valuesOf(run(ours, input, blob)),
                    testing::Pointwise(testing::FloatNear(1e-4F), expected))
            << "blob " << blob;
    }
}

} // namespace
} // namespace kestova::test
