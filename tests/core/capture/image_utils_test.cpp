/*
 * Checks the blur, crop, flip and fit functions against OpenCV's results or pictures painted by
 * hand. The fixture builds one random block pattern and offers it both as a matrix and as a QImage
 * over the same memory, so both sides start from identical pixels.
 */
#include "core/capture/image_utils.h"

#include "support/pictures.h"

#include <QPainter>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace kestova {
namespace {

/// Hard edges, also at the borders, in rows with padding between them.
class ImageUtils : public testing::Test {
protected:
    ImageUtils() {
        cv::setNumThreads(0); // ThreadSanitizer cannot see into its thread pool.
        // A fixed seed gives the same pixels on every run.
        cv::RNG random(7);
        cv::Mat blocks(6, 8, CV_8UC4);
        // The upper bound is exclusive, so alpha, drawn from 255 up to 256, is 255 throughout.
        random.fill(blocks, cv::RNG::UNIFORM, cv::Scalar(0, 0, 0, 255), cv::Scalar::all(256));
        cv::resize(blocks, padded, {128, 96}, 0, 0, cv::INTER_NEAREST);
        // Rows use 121 * 4 = 484 bytes of a 512-byte step, which leaves 28 bytes of padding.
        source = padded(cv::Rect(0, 0, 121, 90));
        image = QImage(source.data, source.cols, source.rows, source.step, QImage::Format_RGB32);
    }

    static double largestDifference(QImage actual, const cv::Mat& expected) {
        const cv::Mat pixels(actual.height(), actual.width(), CV_8UC4, actual.bits(),
                             actual.bytesPerLine());
        // The largest difference in any channel of any pixel; 0 means identical.
        return cv::norm(pixels, expected, cv::NORM_INF);
    }

    cv::Mat padded;
    cv::Mat source;
    QImage image;
};

TEST_F(ImageUtils, BlurAndVeilAsOpenCvDoes) {
    cv::Mat expected;
    // Cloned because OpenCV would otherwise read the pixels of `padded` beyond the cut instead of
    // repeating the edge.
    cv::GaussianBlur(source.clone(), expected, {}, 10, 10, cv::BORDER_REPLICATE);
    // Mixes in a fifth of white: black becomes 51, the 0x33 expected below.
    expected.convertTo(expected, -1, 0.8, 0.2 * 255);
    // Three box filters follow the bell curve to within 3 percent at a hard corner.
    EXPECT_LE(largestDifference(bioAuth_GaussiamBlur(image), expected), 8);

    EXPECT_EQ(bioAuth_GaussiamBlur(test::solidImage({1, 1}, Qt::black)).pixel(0, 0), 0xFF333333);
    EXPECT_TRUE(bioAuth_GaussiamBlur({}).isNull());
}

TEST_F(ImageUtils, CropOnlyWhatIsWhollyInside) {
    EXPECT_EQ(largestDifference(bioAuth_SubRect(image, {0, 0, 121, 90}), source), 0);
    EXPECT_EQ(largestDifference(bioAuth_SubRect(image, {13, 7, 50, 40}), source({13, 7, 50, 40})),
              0);
    // One column too wide, half a pixel too far left, and empty.
    for (const QRectF outside :
         {QRectF(0, 0, 122, 90), QRectF(-0.5, 0, 9, 9), QRectF(5, 5, 0, 0)}) {
        EXPECT_TRUE(bioAuth_SubRect(image, outside).isNull());
    }
}

TEST_F(ImageUtils, FlipFromLeftToRight) {
    cv::Mat expected;
    cv::flip(source, expected, 1);
    EXPECT_EQ(largestDifference(bioAuth_flip(image), expected), 0);
}

TEST_F(ImageUtils, FitBetweenTransparentMargins) {
    // Drawn at twice the size: 200x100 shrinks to 100x50, with 25 clear rows above and below.
    for (const QRect drawn : {QRect(0, 25, 100, 50), QRect(25, 0, 50, 100)}) {
        QImage expected(100, 100, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter(&expected).fillRect(drawn, Qt::red);
        EXPECT_TRUE(scaleToSizeKeepAspect(test::solidImage(drawn.size() * 2, Qt::red),
                                          {100, 100}) == expected);
    }
}

} // namespace
} // namespace kestova
