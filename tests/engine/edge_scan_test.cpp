/*
 * Checks the perspective helpers and the edge scores on made pictures, with OpenCV or a plain,
 * slow calculation as the reference. The scan takes a picture, four expected corners and a band
 * width, and gives one score for each side and a blur value. Most tests draw a bright card on a
 * dark ground at kCorners and then move the corners, the colours or the band to see which scores
 * change.
 */
#include "engine/kdoc/edge_scan.h"

#include "engine/kdoc/edge_line.h"
#include "support/engine/pictures.h"

#include <gmock/gmock.h>

#include <limits>

namespace kdoc {
namespace {

using namespace kestova::test;
using testing::Each;
using testing::ElementsAre;
using testing::Gt;
using testing::Lt;

constexpr Quad kCorners{150, 130, 480, 150, 500, 350, 140, 340};

std::vector<cv::Point2f> pointsOf(const Quad& quad) {
    return {{quad[0], quad[1]}, {quad[2], quad[3]}, {quad[4], quad[5]}, {quad[6], quad[7]}};
}

cv::Mat cardOnGround(const cv::Scalar& card, const cv::Scalar& ground) {
    cv::Mat picture(480, 640, CV_8UC4, ground);
    const std::vector<cv::Point2f> corners = pointsOf(kCorners);
    cv::fillConvexPoly(picture, std::vector<cv::Point>(corners.begin(), corners.end()), card);
    return picture;
}

EdgeScan scanOf(const cv::Mat& picture, const Quad& corners, int band) {
    // The result starts at -1, a value that no test expects from a real scan, so an untouched
    // result can be told from a score of zero.
    EdgeScan result{{-1, -1, -1, -1}, -1};
    scan(picture.data, picture.cols, picture.rows, picture.channels(), corners, result, band);
    return result;
}

TEST(Perspective, TransformAndWarpAgreeWithOpenCv) {
    const Quad from{10, 10, 110, 10, 110, 70, 10, 70};
    const cv::Mat expected = cv::getPerspectiveTransform(pointsOf(from), pointsOf(kCorners));
    Perspective m = getPerspectiveTransform(from, kCorners).value();
    EXPECT_LT(largestDifference(cv::Mat(3, 3, CV_64F, m.data()), expected), 1e-6);

    const cv::Mat picture = smoothNoise(640, 480, 3);
    cv::Mat reference;
    // The inverse flag tells OpenCV that the matrix leads from the output to the picture. That is
    // also the direction in which warpPerspective takes m.
    cv::warpPerspective(picture, reference, expected, {120, 80},
                        cv::INTER_LINEAR | cv::WARP_INVERSE_MAP);
    cv::Mat warped(80, 120, CV_8UC3);
    warpPerspective(viewOf(picture), warped.data, 120, 80, m);
    EXPECT_LE(largestDifference(warped, reference), 2);
}

double plainVariance(const cv::Mat& samples) {
    // Samples of zero are left out of both the mean and the deviation, as the sliding version must
    // do too.
    const cv::Mat counted = samples != 0;
    cv::Scalar mean;
    cv::Scalar deviation;
    cv::meanStdDev(samples, mean, deviation, counted);
    return deviation[0] * deviation[0];
}

TEST(EdgeScan, TheSlidingLineScoreEqualsThePlainOne) {
    const int band = 3;
    const int side = 2 * band + 1;
    cv::Mat picture = noise(200, 20, 2);
    // Dark samples are set to zero so that the noise contains gaps and the rule for leaving them
    // out is put to use.
    picture.setTo(0, picture < 40);
    cv::Mat channel;
    cv::extractChannel(picture, channel, 1);

    int edges = 0;
    for (int x = 10; x <= 190; ++x) {
        const cv::Mat square = channel({x - band, 10 - band, side, side});
        double along = 0;
        for (int row = 0; row < side; ++row) {
            along += plainVariance(square.row(row));
        }
        // A position counts as an edge when the variance across the line exceeds the mean variance
        // along it by more than 1. The margin keeps flat areas from counting.
        edges += along / side + 1 < plainVariance(square.col(band)) ? 1 : 0;
    }
    // Without enough edges the comparison below could hold for a scorer that finds nothing.
    ASSERT_GT(edges, 20);
    EXPECT_FLOAT_EQ(scan_line(viewOf(picture), 1, {10, 10, 180, false}, band), edges / 181.0F);
    // The same picture turned on its side must give the same score for a vertical line. A length
    // of 180 covers 181 positions, since both ends count.
    EXPECT_FLOAT_EQ(scan_line(viewOf(picture.t()), 1, {10, 10, 180, true}, band), edges / 181.0F);
}

TEST(EdgeScan, ScoresEachSideWhereTheCardHasItsEdge) {
    const cv::Mat picture = cardOnGround(cv::Scalar::all(235), cv::Scalar::all(20));
    EXPECT_THAT(scanOf(picture, kCorners, 8).edges, Each(Gt(0.95)));
    // The right side is moved about 40 pixels into the card. The other corners slide along the
    // real edges, so only the second score falls. The next check does the same with the bottom
    // side.
    EXPECT_THAT(scanOf(picture, {150, 130, 440, 148, 455, 349, 140, 340}, 8).edges,
                ElementsAre(Gt(0.9), Lt(0.1), Gt(0.9), Gt(0.9)));
    EXPECT_THAT(scanOf(picture, {150, 130, 480, 150, 495, 300, 142, 290}, 8).edges,
                ElementsAre(Gt(0.9), Gt(0.9), Lt(0.1), Gt(0.9)));

    cv::Mat blurred;
    cv::blur(picture, blurred, {9, 9});
    EXPECT_GT(scanOf(picture, kCorners, 8).blur, 10 * scanOf(blurred, kCorners, 8).blur);

    const EdgeScan uniform =
        scanOf(cardOnGround(cv::Scalar::all(90), cv::Scalar::all(90)), kCorners, 8);
    EXPECT_THAT(uniform.edges, Each(0));
    EXPECT_EQ(uniform.blur, 0);
}

TEST(EdgeScan, SeesAnEdgeThatShowsOnlyInTheChromaPlane) {
    cv::Mat planes(720, 640, CV_8UC1, 128);
    cv::Mat chroma(240, 320, CV_8UC2, planes.ptr(480));
    // The luma plane stays flat. Chroma has half the resolution, so this box of 160 by 100 at 80,
    // 70 covers 160 to 480 by 140 to 340 in the full picture, just where the corners are.
    chroma({80, 70, 160, 100}).setTo(cv::Scalar(128, 200));

    EdgeScan result;
    scan(planes.data, 640, 480, 1, {160, 140, 480, 140, 480, 340, 160, 340}, result, 8);
    EXPECT_THAT(result.edges, Each(Gt(0.9)));
}

TEST(EdgeScan, StaysInBoundsForAnyBandAndAnyCorners) {
    const cv::Mat picture = cardOnGround(cv::Scalar::all(235), cv::Scalar::all(20));
    // A band too wide for the picture is cut down, here to the same result as 79, while a band of
    // 0 leaves the result as it was.
    EXPECT_EQ(scanOf(picture, kCorners, 200).edges, scanOf(picture, kCorners, 79).edges);
    EXPECT_THAT(scanOf(picture, kCorners, 0).edges, Each(-1));

    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    for (const Quad& corners :
         {Quad{}, Quad{5, 5, 5, 5, 5, 5, 5, 5}, Quad{0, 0, 100, 100, 200, 200, 300, 300},
          Quad{kNaN, 0, 1, 0, 1, 1, 0, 1}, Quad{-3e38F, -3e38F, 3e38F, 0, 3e38F, 3e38F, 0, 1}}) {
        const EdgeScan result = scanOf(picture, corners, 200);
        EXPECT_THAT(result.edges, Each(0));
        EXPECT_EQ(result.blur, 0);
    }
}

} // namespace
} // namespace kdoc
