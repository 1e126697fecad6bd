#include "engine/records/frame.h"
#include "engine/records/image_util.h"
#include "engine/support/numbers.h"
#include "engine/support/text.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace kestova {
namespace {

using enum LYFrameFormat;
using enum LYImageConvertionType;
using testing::ElementsAre;
using Pixels = std::vector<std::uint8_t>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

LYFrame viewOf(const Pixels& pixels, int width, int height, LYFrameFormat format) {
    return {pixels.data(), width, height, 0, format, LYFrameType::Dark, false};
}

Pixels pixelsOf(const LYFrame& frame) {
    return {frame.data, frame.data + frame.dataLen};
}

TEST(Frame, CopiesShareOwnedPixelsAndClonesDoNot) {
    Pixels pixels(13, 5);
    LYFrame borrowed = viewOf(pixels, 3, 3, NV21);
    borrowed.name = "motion";
    EXPECT_EQ(borrowed.dataLen, 13);
    EXPECT_FALSE(borrowed.owned());

    LYFrame clone = borrowed.clone();
    const LYFrame copy = clone;
    pixels.assign(13, 9);
    EXPECT_EQ(copy.data, clone.data);
    EXPECT_EQ(copy.refCount(), 2);
    clone = clone.clone();
    EXPECT_EQ(copy.refCount(), 1);
    EXPECT_EQ(pixelsOf(copy), Pixels(13, 5));
    EXPECT_EQ(copy.name, "motion");

    borrowed.data = nullptr;
    EXPECT_EQ(borrowed.clone().name, "");
    EXPECT_EQ(borrowed.clone().format, Unset);
}

TEST(FrameConversion, GivesTheKnownValues) {
    struct Case {
        LYImageConvertionType conversion;
        LYFrameFormat from;
        LYFrameFormat to;
        Pixels source;
        Pixels expected;
    };
    const Case cases[] = {
        {BgraToBgr,
         BGRA,
         BGR,
         {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {BgrToBgra,
         BGR,
         BGRA,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
        {Nv21ToBgr,
         NV21,
         BGR,
         {0, 81, 145, 255, 240, 90},
         {0, 0, 178, 0, 0, 254, 73, 73, 255, 201, 201, 255}},
        {RgbToTwoPlane,
         BGR,
         NV21,
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255},
         {82, 144, 41, 235, 90, 240}},
    };
    for (const Case& example : cases) {
        LYFrame target = LYFrame::allocate(2, 2, example.to, LYFrameType::Unset);
        target.format = Unset;
        ASSERT_TRUE(LYImageUtil::convert(example.conversion,
                                         viewOf(example.source, 2, 2, example.from), target));
        EXPECT_EQ(pixelsOf(target), example.expected);
        EXPECT_EQ(target.format, example.to);
    }
}

TEST(FrameConversion, RefusesWhatWouldLeaveABuffer) {
    const Pixels pixels(64);
    const auto converts = [](LYImageConvertionType conversion, const LYFrame& source,
                             LYFrame target) {
        const bool converted = LYImageUtil::convert(conversion, source, target);
        EXPECT_EQ(target.type, LYFrameType::Dark);
        return converted;
    };
    const auto buffer = [](int width, int height, LYFrameFormat format) {
        return LYFrame::allocate(width, height, format, LYFrameType::Unset);
    };
    EXPECT_FALSE(converts(RgbToTwoPlane, viewOf(pixels, 3, 2, BGR), buffer(3, 2, NV21)))
        << "odd width";
    EXPECT_FALSE(converts(Nv21ToBgr, viewOf(pixels, 2, 3, NV21), buffer(2, 3, BGR)))
        << "odd height";
    EXPECT_FALSE(converts(RgbToTwoPlane, viewOf(pixels, 2, 2, NV21), buffer(2, 2, NV21)))
        << "short source";
    EXPECT_FALSE(converts(BgrToBgra, viewOf(pixels, 2, 2, BGR), buffer(2, 2, BGR)))
        << "short target";
    EXPECT_FALSE(converts(BgraToBgr, viewOf(pixels, 2, 2, RGBA), buffer(2, 2, BGR)))
        << "wrong format";
    EXPECT_FALSE(converts(LYImageConvertionType{4}, viewOf(pixels, 2, 2, BGR), buffer(2, 2, BGR)));
    EXPECT_TRUE(converts(RgbToTwoPlane, viewOf(pixels, 2, 0, BGR), {})) << "no rows";
}

TEST(Numbers, BoundsAreInsideAndNothingPassesNaN) {
    EXPECT_EQ(value_in_range({1, 2}, 1), LYRange::Inside);
    EXPECT_EQ(value_in_range({1, 2}, 2), LYRange::Inside);
    EXPECT_EQ(value_in_range({1, 2}, 0.9F), LYRange::Below);
    EXPECT_EQ(value_in_range({1, 2}, 2.1F), LYRange::Above);
    EXPECT_EQ(value_in_range({1, 2}, kNaN), LYRange::NotFinite);
    EXPECT_NE(value_in_range({kNaN, 2}, 1), LYRange::Inside);
    EXPECT_NE(value_in_range({1, kNaN}, 1), LYRange::Inside);
}

TEST(Text, SplittingKeepsEmptyPiecesAndAppends) {
    std::vector<std::string> pieces;
    split("a##b#", '#', pieces);
    split("", '#', pieces);
    EXPECT_THAT(pieces, ElementsAre("a", "", "b", "", ""));
}

TEST(Text, NumbersReadAsTheCLibraryWritesThem) {
    for (const float value :
         {0.0F, -0.001F, 0.125F, 87.654321F, 1e-5F, 1234567.0F, -3.4e38F, INFINITY}) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%1.2f", value);
        EXPECT_EQ(formatFixed(value, 2), expected);
        std::snprintf(expected, sizeof expected, "%f", value);
        EXPECT_EQ(formatFixed(value), expected);
        std::snprintf(expected, sizeof expected, "%g", value);
        EXPECT_EQ(formatGeneral(value), expected);
    }
}

} // namespace
} // namespace kestova
