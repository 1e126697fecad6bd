// XNNPACK picks a different kernel for almost every shape. Plain loops check a broad sample.

#include "support/engine/mats.h"
#include "support/engine/net_builder.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace kestova::test {
namespace {

using testing::FloatNear;
using testing::Pointwise;

// GoogleTest builds a new fixture for each test, so the random sequence starts again with every
// test, and adding or reordering tests does not change the cases of the others.
class RandomWindows : public testing::Test {
protected:
    // Both ends are included: pick(-16, 16) takes a remainder of 33, which is 0 to 32, and shifts
    // it to -16 to 16. max must not be below min, since max == min - 1 would divide by zero.
    int pick(int min, int max) { return min + static_cast<int>(random_() % (max - min + 1)); }

    // Multiples of 1/16 from -1 to 1 are exact in a float, and so are their products and the short
    // sums in the plain loops.
    Floats values(int count) {
        Floats result(count);
        std::ranges::generate(result, [this] { return static_cast<float>(pick(-16, 16)) / 16; });
        return result;
    }

    // An ASSERT returns from this helper alone, so the loops that call it look at HasFailure() to
    // stop. Input goes in at blob 0 and blob 1 is read.
    static void expectResult(const NetBuilder& builder, const ncnn::Mat& input,
                             const Floats& expected) {
        ncnn::Net net;
        ASSERT_TRUE(load(net, builder.build()));
        // Pointwise also compares the lengths, so a net that yields too many or too few windows
        // fails here.
        ASSERT_THAT(valuesOf(run(net, input, 1)), Pointwise(FloatNear(1e-3F), expected));
    }

private:
    // Default seed, so a failing round fails again on the next run.
    std::minstd_rand random_;
};

// The reference for a grouped convolution. The test fills the first eight members by position, so
// their order matters.
struct Convolution {
    int kernelWidth;
    int kernelHeight;
    int stride;
    int dilation;
    int padding;
    int groups;
    int groupInputs;
    int groupOutputs;
    // Their lengths depend on the shape above, so they are filled after it is picked. at() indexes
    // both without a check and needs them complete.
    Floats weights{};
    Floats bias{};

    // One output value. left and top are the window's first cell in the unpadded input and are
    // negative inside the padding.
    float at(const ncnn::Mat& input, int output, int left, int top) const {
        float sum = bias[output];
        const int area = kernelWidth * kernelHeight;
        // One counter walks input channel, row and column. With a 3 by 2 kernel the area is 6, and
        // i = 10 means channel 10 / 6 = 1, row 10 % 6 / 3 = 1 and column 10 % 3 = 1.
        for (int i = 0; i < groupInputs * area; ++i) {
            const int x = left + i % kernelWidth * dilation;
            const int y = top + i % area / kernelWidth * dilation;
            // Padding counts as zero, so cells outside the input are skipped.
            if (x >= 0 && y >= 0 && x < input.w && y < input.h) {
                // The integer division finds the group before the multiplication finds its first
                // channel. With 2 outputs and 3 inputs per group, output 5 is in group 2 and reads
                // channels 6 to 8.
                sum += weights[output * groupInputs * area + i] *
                       input.channel(output / groupOutputs * groupInputs + i / area).row(y)[x];
            }
        }
        return sum;
    }

    // Values come out channel by channel, then row by row, the order in which the net's output is
    // compared.
    Floats of(const ncnn::Mat& input) const {
        Floats result;
        for (int output = 0; output < groups * groupOutputs; ++output) {
            // The window's last cell must lie within the padded side. Height 5, padding 1, kernel
            // 3, dilation 2 and stride 1 give starts -1, 0 and 1. A kernel too long for the side
            // gives no windows, and the net must then yield no values either.
            for (int top = -padding; top + (kernelHeight - 1) * dilation < input.h + padding;
                 top += stride) {
                for (int left = -padding; left + (kernelWidth - 1) * dilation < input.w + padding;
                     left += stride) {
                    result.push_back(at(input, output, left, top));
                }
            }
        }
        return result;
    }
};

TEST_F(RandomWindows, ConvolutionsEqualThePlainSum) {
    for (int round = 0; round < 300 && !HasFailure(); ++round) {
        SCOPED_TRACE(round);
        // Even rounds have one input per group and many groups; odd rounds have one or two groups
        // with several inputs.
        const bool isDepthWise = round % 2 == 0;
        // Braces evaluate their elements from left to right, so the picks have a fixed order.
        // Moving one changes this case and those after it.
        Convolution conv{pick(1, 5),
                         pick(1, 5),
                         pick(1, 3),
                         pick(1, 2),
                         pick(0, 2),
                         pick(1, isDepthWise ? 18 : 2),
                         isDepthWise ? 1 : pick(1, 5),
                         pick(1, isDepthWise ? 2 : 9)};
        const int outputs = conv.groups * conv.groupOutputs;
        conv.weights = values(outputs * conv.groupInputs * conv.kernelWidth * conv.kernelHeight);
        conv.bias = values(outputs);
        const int width = pick(1, 12);
        const int height = pick(1, 12);
        const ncnn::Mat input =
            matOf(width, height, values(width * height * conv.groups * conv.groupInputs));
        // Apart from the kernel's height, one number serves both directions, as ncnn takes the
        // horizontal value where no vertical one is given.
        const LayerParameters more{{11, conv.kernelHeight},
                                   {3, conv.stride},
                                   {2, conv.dilation},
                                   {4, conv.padding},
                                   {7, conv.groups}};
        expectResult(NetBuilder().convolution(0, 1, conv.kernelWidth, conv.weights, conv.bias, more,
                                              LayerKind::DepthWise),
                     input, conv.of(input));
    }
}

TEST_F(RandomWindows, ANetLargeEnoughForTwoThreadsGivesWhatOneGives) {
    // 64 inputs, 64 outputs and a 3 by 3 kernel take 36,864 weights. The net is built once, so
    // both loads get the same numbers.
    const NetFiles files =
        NetBuilder().convolution(0, 1, 3, values(64 * 64 * 9), values(64), {{4, 1}}).build();
    const ncnn::Mat input = matOf(64, 64, values(64 * 64 * 64));
    ncnn::Net alone;
    ncnn::Net shared;
    ASSERT_TRUE(load(alone, files, 1) && load(shared, files, 2));

    const Floats expected = valuesOf(run(alone, input, 1));
    // Two empty results would compare equal below.
    ASSERT_FALSE(expected.empty());
    // No tolerance here: sharing the work must not change a single value.
    EXPECT_TRUE(valuesOf(run(shared, input, 1)) == expected);
}

/// Where each window starts along one side.
std::vector<int> windowStarts(int side, int kernel, int stride, bool roundsDown) {
    // The first window is there even if the kernel is longer than the side.
    std::vector<int> starts{0};
    // Rounding down asks for a whole further window, rounding up for one uncovered cell. Side 6,
    // kernel 3 and stride 2 give 0, 2 when rounding down and 0, 2, 4 when rounding up, the last
    // window holding cells 4 and 5.
    while (starts.back() + kernel + (roundsDown ? stride : 1) <= side) {
        starts.push_back(starts.back() + stride);
    }
    return starts;
}

// Cells beyond the edge are left out, also from the mean's divisor: a window of 3 with one column
// outside divides by 6, not 9. It must start inside the plane, as an empty window has neither mean
// nor maximum.
float pooled(const ncnn::Mat& plane, int left, int top, int kernel, bool mean) {
    Floats window;
    for (int y = top; y < std::min(top + kernel, plane.h); ++y) {
        window.insert(window.end(), plane.row(y) + left,
                      plane.row(y) + std::min(left + kernel, plane.w));
    }
    return mean ? std::reduce(window.begin(), window.end()) / static_cast<float>(window.size())
                : std::ranges::max(window);
}

TEST_F(RandomWindows, PoolingsEqualThePlainMeanAndMaximum) {
    for (int round = 0; round < 300 && !HasFailure(); ++round) {
        SCOPED_TRACE(round);
        const int mean = pick(0, 1);
        const int roundsDown = pick(0, 1);
        const int global = round % 4 == 0 ? 1 : 0;
        const int kernel = pick(1, 5);
        // A stride above the kernel is allowed only when rounding down. When rounding up, it could
        // start a window past the edge, which pooled() cannot take.
        const int stride = pick(1, kernel + roundsDown);
        const int width = pick(kernel, 12);
        const int height = pick(kernel, 12);
        const ncnn::Mat input = matOf(width, height, values(width * height * pick(1, 9)));

        // The longer side as reach gives one window along both sides, and pooled() clips it to the
        // plane: 12 by 5 gives a reach of 12 and a window of all 60 cells.
        const int reach = global ? std::max(width, height) : kernel;
        Floats expected;
        for (int c = 0; c < input.c; ++c) {
            for (const int top : windowStarts(height, reach, stride, roundsDown)) {
                for (const int left : windowStarts(width, reach, stride, roundsDown)) {
                    expected.push_back(pooled(input.channel(c), left, top, reach, mean));
                }
            }
        }
        expectResult(
            NetBuilder().layer(LayerKind::Pooling, {0}, {1},
                               {{0, mean}, {1, kernel}, {2, stride}, {4, global}, {5, roundsDown}}),
            input, expected);
    }
}

} // namespace
} // namespace kestova::test
