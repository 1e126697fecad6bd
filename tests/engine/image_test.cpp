#include "engine/image/image_format.h"
#include "engine/image/sharpness.h"
#include "platform/pixels/bilinear_resize.h"
#include "support/engine/pictures.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <limits>

namespace kestova::test {
namespace {

using enum ImageFormat;

/// Empty on failure, which must leave the target's pixels alone. `size` is that before the turn.
cv::Mat process(const SourcePicture& source, const PixelWindow& rect, cv::Size size,
                ImageFormat format, int rotation = 0) {
    if (rotation == 90 || rotation == 270) {
        std::swap(size.width, size.height);
    }
    const cv::Mat blank(std::max(size.height, 1), std::max(size.width, 1),
                        CV_8UC(std::max(getChannel(format), 1)), cv::Scalar::all(77));
    cv::Mat target = blank.clone();
    if (processPicture(source, rect, {target.data, size.width, size.height, format}, rotation)) {
        return target;
    }
    EXPECT_EQ(largestDifference(target, blank), 0);
    return {};
}

SourcePicture sourceOf(const cv::Mat& picture, ImageFormat format) {
    return {picture.data, picture.cols, picture.rows, format};
}

cv::Mat converted(const cv::Mat& picture, int code) {
    cv::Mat result = picture.clone();
    if (code >= 0) {
        cv::cvtColor(picture, result, code);
    }
    return result;
}

TEST(BilinearResize, AgreesWithOpenCvWithinALevelAtEverySizeAndInEveryWindow) {
    const cv::Size sizes[] = {{1, 1}, {2, 3}, {3, 1}, {17, 9}, {64, 50}, {131, 77}};
    for (int channels = 1; channels <= 4; ++channels) {
        for (const cv::Size from : sizes) {
            for (const cv::Size to : sizes) {
                SCOPED_TRACE(testing::Message()
                             << channels << " channels, " << from << " to " << to);
                const cv::Mat source = noise(from.width, from.height, channels);
                cv::Mat expected;
                cv::resize(source, expected, to);
                cv::Mat whole(to, source.type());
                resizeBilinear(viewOf(source), to.width, to.height, whole.data);
                EXPECT_LE(largestDifference(whole, expected), 1);

                const cv::Rect rect(to.width / 3, to.height / 2, (to.width + 1) / 2,
                                    (to.height + 1) / 2);
                cv::Mat part(rect.size(), source.type());
                resizeBilinear(viewOf(source), to.width, to.height,
                               {rect.x, rect.y, rect.width, rect.height}, part.data);
                EXPECT_EQ(largestDifference(part, whole(rect)), 0);
            }
        }
    }
}

TEST(ImageLibrary, CropsScalesConvertsAndTurnsLikeOpenCv) {
    constexpr int kSame = -1;
    const std::tuple<ImageFormat, ImageFormat, int> conversions[] = {
        {BGRA, BGR, cv::COLOR_BGRA2BGR},
        {BGRA, RGB, cv::COLOR_BGRA2RGB},
        {BGRA, GRAY, cv::COLOR_BGRA2GRAY},
        {RGBA, BGR, cv::COLOR_RGBA2BGR},
        {RGBA, RGB, cv::COLOR_RGBA2RGB},
        {RGBA, GRAY, cv::COLOR_RGBA2GRAY},
        {BGR, BGR, kSame},
        {BGR, RGB, cv::COLOR_BGR2RGB},
        {BGR, GRAY, cv::COLOR_BGR2GRAY},
        {RGB, BGR, cv::COLOR_RGB2BGR},
        {RGB, RGB, kSame},
        {RGB, GRAY, cv::COLOR_RGB2GRAY},
        {GRAY, BGR, cv::COLOR_GRAY2BGR},
        {GRAY, GRAY, kSame},
    };
    const cv::Rect rects[] = {
        {0, 0, 150, 90}, {7, 5, 143, 85}, {-9, 60, 80, 41}, {-5, -5, 170, 99}, {160, 0, 8, 8}};
    for (const auto& [from, to, code] : conversions) {
        const cv::Mat source = noise(150, 90, getChannel(from));
        cv::Mat padded;
        cv::copyMakeBorder(source, padded, 30, 30, 30, 30, cv::BORDER_CONSTANT, 0);
        for (const cv::Rect& rect : rects) {
            for (const cv::Size size : {rect.size(), cv::Size(71, 133)}) {
                cv::Mat scaled;
                cv::resize(padded(rect + cv::Point(30, 30)), scaled, size);
                const int tolerance =
                    (size == rect.size() ? 0 : 1) + (to == GRAY && from != GRAY ? 1 : 0);
                for (const int rotation : {0, 90, 180, 270}) {
                    const cv::Mat actual =
                        process(sourceOf(source, from), {rect.x, rect.y, rect.width, rect.height},
                                size, to, rotation);
                    ASSERT_LE(largestDifference(actual, turnedCounterclockwise(
                                                            converted(scaled, code), rotation)),
                              tolerance)
                        << "conversion " << code << ", " << rect << " to " << size << ", turned by "
                        << rotation;
                }
            }
        }
    }
}

cv::Vec3b bgrOf(int y, int u, int v) {
    const auto toByte = [y](int term) {
        return static_cast<uchar>(std::clamp((y * 64 + term) >> 6, 0, 255));
    };
    return {toByte(113 * (u - 128)), toByte(-46 * (v - 128) - 22 * (u - 128)),
            toByte(90 * (v - 128))};
}

TEST(ImageLibrary, ConvertsTwoPlanesByTheFormula) {
    const cv::Mat planes = noise(70, 60, 1);
    for (const ImageFormat format : {NV12, NV21}) {
        cv::Mat expected(40, 70, CV_8UC3);
        expected.forEach<cv::Vec3b>([&](cv::Vec3b& pixel, const int* at) {
            const uchar* pair = planes.ptr(40 + at[0] / 2, at[1] / 2 * 2);
            pixel = bgrOf(*planes.ptr(at[0], at[1]), pair[format == NV12 ? 0 : 1],
                          pair[format == NV12 ? 1 : 0]);
        });
        const SourcePicture source{planes.data, 70, 40, format};
        EXPECT_EQ(largestDifference(process(source, {0, 0, 70, 40}, {70, 40}, BGR), expected), 0);
        EXPECT_EQ(largestDifference(process(source, {0, 0, 70, 40}, {70, 40}, RGB),
                                    converted(expected, cv::COLOR_BGR2RGB)),
                  0);
        EXPECT_EQ(largestDifference(process(source, {0, 0, 70, 40}, {70, 40}, GRAY),
                                    planes.rowRange(0, 40)),
                  0);
        EXPECT_EQ(largestDifference(process(source, {4, 6, 20, 10}, {20, 10}, BGR),
                                    expected({4, 6, 20, 10})),
                  0);

        const cv::Mat overhanging = process(source, {-4, -2, 20, 10}, {20, 10}, BGR);
        EXPECT_EQ(largestDifference(overhanging({4, 2, 16, 8}), expected({0, 0, 16, 8})), 0);
        EXPECT_EQ(overhanging.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 0));
    }
}

TEST(ImageLibrary, ATwoPlaneFrameOrCropOfOddSizeKeepsItsColour) {
    const int width = 41;
    const int height = 31;
    std::vector<std::uint8_t> planes(width * height * 3 / 2, 120);
    for (int row = 0; row < height / 2; ++row) {
        for (int x = 0; x < width - 1; ++x) {
            planes[width * (height + row) + x] = x % 2 == 0 ? 200 : 70;
        }
    }
    for (const PixelWindow rect :
         {PixelWindow{0, 0, width, height}, {2, 3, 21, 15}, {2, -1, 20, 15}}) {
        const cv::Mat result =
            process({planes.data(), width, height, NV21}, rect, {rect.width, rect.height}, BGR);
        const cv::Mat inner = result({0, 4, rect.width - 4, rect.height - 8});
        EXPECT_EQ(largestDifference(inner, cv::Mat(inner.size(), CV_8UC3, bgrOf(120, 70, 200))), 0)
            << rect.y;
    }
}

TEST(ImageLibrary, RefusesWhatItCannotDo) {
    const cv::Mat picture = noise(8, 8, 3);
    const SourcePicture source = sourceOf(picture, BGR);
    const PixelWindow whole{0, 0, 8, 8};
    constexpr int kHuge = std::numeric_limits<int>::max();

    EXPECT_TRUE(process(source, whole, {4, 4}, BGR, 45).empty());
    EXPECT_TRUE(process(source, whole, {4, 4}, BGR, -90).empty());
    EXPECT_TRUE(process(source, whole, {4, 4}, BGRA).empty());
    EXPECT_TRUE(process(source, whole, {4, 4}, NV21).empty());
    EXPECT_TRUE(process(source, whole, {0, 4}, BGR).empty());
    EXPECT_TRUE(process(source, {0, 0, 0, 8}, {4, 4}, BGR).empty());
    EXPECT_TRUE(process(source, {4, 4, -2, -2}, {4, 4}, BGR).empty());
    EXPECT_TRUE(process(source, {0, 0, kHuge, kHuge}, {4, 4}, BGR).empty());
    EXPECT_TRUE(process(sourceOf(picture, ImageFormat{9}), whole, {4, 4}, BGR).empty());
    EXPECT_TRUE(process({nullptr, 8, 8, BGR}, whole, {4, 4}, BGR).empty());
    EXPECT_EQ(cv::sum(process(source, {kHuge, kHuge, 8, 8}, {4, 4}, BGR)), cv::Scalar());
}

TEST(Sharpness, IsTheLargestVarianceOfOpenCvsLaplacian) {
    for (int channels = 1; channels <= 4; ++channels) {
        const cv::Mat picture = noise(53, 40, channels);
        cv::Mat laplacian;
        cv::Laplacian(picture, laplacian, CV_8U);
        cv::Scalar mean;
        cv::Scalar deviation;
        cv::meanStdDev(laplacian({1, 1, 51, 38}), mean, deviation);
        const double largest = *std::ranges::max_element(deviation.val);
        EXPECT_NEAR(laplacianVariance(viewOf(picture)), largest * largest, 0.01);
    }
    EXPECT_EQ(laplacianVariance(viewOf(noise(2, 40, 1))), 0);
}

} // namespace
} // namespace kestova::test
