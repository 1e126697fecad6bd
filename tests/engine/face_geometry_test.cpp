/*
 * Checks the face geometry against answers that are known beforehand. The template points
 * dst_landmarks are moved by a chosen similarity, so that a matrix, a pose or a region can be
 * compared with the motion that produced it, and OpenCV's own warp serves as the reference for
 * pixels. Hand-written matrices and boxes do the same for turning, candidate filtering and
 * cropping. The tests share only the helpers at the top and no state, so they can run in any
 * order.
 */
#include "engine/kface/alignment.h"
#include "engine/kface/detection/candidates.h"
#include "engine/kface/face_impl.h"
#include "engine/kface/liveness/prism.h"
#include "engine/kface/property.h"
#include "support/engine/mats.h"
#include "support/engine/pictures.h"

#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

namespace kface {
namespace {

using namespace kestova::test;
using testing::ElementsAre;
using testing::Field;
using testing::FloatNear;
using testing::Pointwise;

// Row by row this is x' = a * x - b * y + shift.x and y' = b * x + a * y + shift.y. At 90 degrees
// and a scale of 2, (10, 0) goes to (0, 20) plus the shift: a clockwise turn on screen, where y
// grows downwards.
Affine similarity(float degrees, float scale, Point shift) {
    const float radians = degrees * std::numbers::pi_v<float> / 180;
    const float a = scale * std::cos(radians);
    const float b = scale * std::sin(radians);
    return {a, -b, shift.x, b, a, shift.y};
}

KeyPoints mapped(KeyPoints points, const Affine& m) {
    for (Point& p : points) {
        p = {m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]};
    }
    return points;
}

Image imageOf(const cv::Mat& picture, int rotation = 0) {
    return {picture.data, picture.cols, picture.rows, ImageFormat::BGR, {}, rotation};
}

Property propertyOf(const cv::Mat& picture, const KeyPoints& keyPoints,
                    const Rect& region = {0, 0, 10, 10}) {
    // The key points fill five landmarks in this fixed order, with the nose third, at 46; the
    // others stay at the origin.
    Points landmarks(kLandmarkCount);
    auto point = keyPoints.begin();
    for (const std::size_t index : {74, 77, 46, 84, 90}) {
        landmarks[index] = *point++;
    }
    Property property;
    property.setFace(imageOf(picture), region, landmarks);
    return property;
}

TEST(Alignment, RecoversASimilarityAndTakesPointsBack) {
    const Affine known = similarity(25, 2.5F, {900, 1400});
    const KeyPoints moved = mapped(dst_landmarks, known);
    // The matrix leads from the first set of points to the second, while align takes a point from
    // the last set back to the one before it.
    EXPECT_THAT(get_affine_mat(dst_landmarks, moved), Pointwise(FloatNear(1e-3F), known));
    EXPECT_LT(distance(align({moved[2]}, dst_landmarks, moved)[0], dst_landmarks[2]), 1e-3);
}

TEST(Alignment, WarpsLikeOpenCvAtEveryQuarterTurnAndRepeatsTheBorder) {
    const cv::Mat upright = smoothNoise(320, 240, 3);
    const auto warp = [](const Image& image, const KeyPoints& keyPoints) {
        cv::Mat face(112, 96, CV_8UC3);
        align(image, 96, 112, ncnn::Mat::PIXEL_BGR, keyPoints, dst_landmarks)
            .to_pixels(face.data, ncnn::Mat::PIXEL_BGR);
        return face;
    };
    Affine toFrame = similarity(-15, 1.3F, {70, 60});
    cv::Mat expected;
    // WARP_INVERSE_MAP makes OpenCV read the matrix as leading from the face to the frame, which
    // is the direction of toFrame. The cv::Mat borrows the numbers without copying them, hence the
    // non-const array.
    cv::warpAffine(upright, expected, cv::Mat(2, 3, CV_32F, toFrame.data()), {96, 112},
                   cv::INTER_LINEAR | cv::WARP_INVERSE_MAP);
    // The key points stay in upright coordinates at each rotation; only the stored pixels turn.
    for (const int rotation : {0, 90, 270}) {
        const cv::Mat stored = turnedCounterclockwise(upright, rotation);
        EXPECT_LE(largestDifference(warp(imageOf(stored, rotation), mapped(dst_landmarks, toFrame)),
                                    expected),
                  2)
            << rotation;
    }

    // Pixel (50, 50) maps to (450, 450), past the 320 by 240 picture, and so takes the colour of
    // the last corner.
    const cv::Mat beyond =
        warp(imageOf(upright), mapped(dst_landmarks, similarity(0, 1, {400, 400})));
    EXPECT_EQ(beyond.at<cv::Vec3b>(50, 50), upright.at<cv::Vec3b>(239, 319));
    const cv::Mat degenerate = warp(imageOf(upright), KeyPoints{});
    EXPECT_EQ(degenerate.at<cv::Vec3b>(50, 50), upright.at<cv::Vec3b>(0, 0));
}

TEST(FaceImage, ACutFromTheScaledFrameEqualsScalingItAll) {
    const cv::Mat picture = noise(120, 160, 3);
    const Rect part{20, 31, 47, 45};
    EXPECT_THAT(
        valuesOf(cutFromResizedRGB(imageOf(picture), 80, 106, part)),
        Pointwise(FloatNear(1),
                  valuesOf(cut(resizeMatFromBufRGB(imageOf(picture), 80, 106, true), part))));
    // The part reaches column 47, outside a picture scaled to 40 columns, so there is nothing to
    // cut.
    EXPECT_TRUE(cutFromResizedRGB(imageOf(picture), 40, 106, part).empty());
}

TEST(FaceImage, MatsAndRectanglesTurnTogether) {
    const ncnn::Mat mat = matOf(3, 2, {1, 2, 3, 4, 5, 6});
    EXPECT_THAT(valuesOf(rotate(mat, 90)), ElementsAre(4, 1, 5, 2, 6, 3));
    EXPECT_THAT(valuesOf(rotate(mat, 270)), ElementsAre(3, 6, 2, 5, 1, 4));
    // Edges are inclusive: the rectangle covers the values 2 and 3, which a turn by 90 puts in
    // column 1, rows 1 and 2.
    EXPECT_EQ(rotate(Rect{1, 0, 2, 0}, 3, 2, 90), (Rect{1, 1, 1, 2}));
    EXPECT_EQ(rotate(Rect{1, 0, 2, 0}, 3, 2, 270), (Rect{0, 0, 0, 1}));
}

TEST(FaceProperty, TurningAFrontalFaceChangesOnlyItsRoll) {
    const cv::Mat picture(8, 8, CV_8UC3, cv::Scalar::all(0));
    for (const float degrees : {0.0F, 20.0F, -30.0F}) {
        const Pose pose =
            propertyOf(picture, mapped(dst_landmarks, similarity(degrees, 3, {50, 9}))).getPose();
        // Roll counts half turns with the sign reversed: 20 degrees gives 0.002 - 0.111 = -0.109.
        EXPECT_NEAR(pose.roll, 0.002 - degrees / 180, 0.001);
        EXPECT_NEAR(pose.pitch, 0.010, 0.002);
        EXPECT_NEAR(pose.yaw, 0, 0.002);
    }

    KeyPoints noseRight = dst_landmarks;
    noseRight[2].x += 6;
    EXPECT_GT(propertyOf(picture, noseRight).getPose().yaw, 0.05);
    KeyPoints noseDown = dst_landmarks;
    noseDown[2].y += 6;
    EXPECT_GT(propertyOf(picture, noseDown).getPose().pitch, 0.05);
}

TEST(FaceProperty, MeasuresLightSharpnessIntegrityAndEyeDistance) {
    // Grey 51 of 255 is a brightness of 0.2, and half of a region from -40 to 40 lies outside the
    // frame. The eye distance is a share of the upright width: about 35 pixels of 100, or of 200
    // once a quarter turn swaps the sides.
    const Property flat = propertyOf(cv::Mat(200, 100, CV_8UC3, cv::Scalar::all(51)), dst_landmarks,
                                     {-40, 0, 40, 80});
    EXPECT_FLOAT_EQ(flat.getBrightness(), 0.2F);
    EXPECT_EQ(flat.getBlurness(), 1);
    EXPECT_EQ(flat.getIntegrity(), 0.5);
    EXPECT_NEAR(flat.getIodRatio(0), 0.352, 0.001);
    EXPECT_NEAR(flat.getIodRatio(90), 0.176, 0.001);
    EXPECT_EQ(propertyOf(noise(100, 200, 3), dst_landmarks).getBlurness(), 0);
}

TEST(FaceRegion, IsASquareThatTurnsWithTheFace) {
    // The quarter turn sends (x, y) to (400 - 2y, 2x + 100), so the x range 123 to 278 of the
    // first region comes back as the y range of the second.
    EXPECT_EQ(FaceImpl::pts2region(mapped(dst_landmarks, similarity(0, 2, {100, 100}))),
              (Rect{123, 161, 278, 316}));
    EXPECT_EQ(FaceImpl::pts2region(mapped(dst_landmarks, similarity(90, 2, {400, 100}))),
              (Rect{183, 123, 338, 278}));
}

Bbox candidate(float score, const Rect& rect, const std::array<float, 4>& regression = {}) {
    return {.score = score, .rect = rect, .regression = regression};
}

TEST(Candidates, ACellAboveTheThresholdBecomesABoxInTheImage) {
    // The second channel holds the face scores, 0.5 and 0.9. A score equal to the threshold is not
    // above it, so only the second cell gives a box.
    const ncnn::Mat score = matOf(2, 1, {0.5F, 0.1F, 0.5F, 0.9F});
    const std::vector<Bbox> boxes =
        generateBbox(score, matOf(2, 1, {0, 1, 0, 2, 0, 3, 0, 4}), 0.3F, 0.5F);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].rect, (Rect{10, 3, 47, 40}));
    EXPECT_THAT(boxes[0].regression, ElementsAre(1, 2, 3, 4));
}

TEST(Candidates, OnlyAKeptBoxSuppressesAndOnlyAboveTheThreshold) {
    // With edges counted in, 0.8 overlaps 0.9 by 80 / 120 and goes. It would suppress 0.7 just as
    // well, but is gone by then, and 0.7 overlaps 0.9 by only 60 / 140. The last box overlaps 0.9
    // by 50 / 100, equal to the threshold, and stays.
    std::vector<Bbox> boxes{candidate(0.7F, {4, 0, 13, 9}), candidate(0.8F, {2, 0, 11, 9}),
                            candidate(0.9F, {0, 0, 9, 9}), candidate(0.6F, {0, 0, 4, 9})};
    nms(boxes, 0.5F, IouMode::Union);
    EXPECT_THAT(boxes, ElementsAre(Field(&Bbox::score, 0.7F), Field(&Bbox::score, 0.9F),
                                   Field(&Bbox::score, 0.6F)));
}

TEST(Candidates, TheBestAreShiftedAndSquared) {
    // The limit of two drops 0.6. Regression moves edges by shares of the box's size: 20, 20, 39,
    // 39 becomes 22, 16, 37, 45, and squaring to a side of 30 about the centre gives 15 to 44. The
    // other box would span -10 to 19 and is cut at the frame's edge, not moved.
    std::vector<Bbox> boxes{candidate(0.6F, {}), candidate(0.7F, {0, 50, 9, 79}),
                            candidate(0.9F, {20, 20, 39, 39}, {0.1F, -0.2F, -0.1F, 0.3F})};
    refineAndSquareBbox(boxes, 100, 100, 2);
    EXPECT_THAT(boxes, ElementsAre(Field(&Bbox::rect, Rect{15, 16, 44, 45}),
                                   Field(&Bbox::rect, Rect{0, 50, 19, 79})));
}

TEST(AntiSpoofCrop, IsTheWholePortraitFrameOrThreeByFourAroundTheFace) {
    const auto cropOf = [](int width, int height, const Rect& face) {
        return Prism::cropOf({.width = width, .height = height}, face);
    };
    EXPECT_EQ(cropOf(480, 640, {150, 200, 330, 380}), (Rect{0, 0, 480, 640}));
    // A face of 80 gets a crop of 216 by 288 about its centre: 240 ± 108 and 320 ± 144. In a
    // corner the crop keeps that size and slides inside.
    EXPECT_EQ(cropOf(480, 640, {200, 280, 280, 360}), (Rect{132, 176, 348, 464})) << "a small face";
    EXPECT_EQ(cropOf(480, 640, {0, 560, 80, 640}), (Rect{0, 352, 216, 640})) << "pushed inside";
    EXPECT_EQ(cropOf(640, 480, {200, 100, 480, 380}), (Rect{160, 1, 520, 479})) << "landscape";
}

} // namespace
} // namespace kface
