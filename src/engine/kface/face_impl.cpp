/*
 * Gathers what is known of one face in one frame. The constructor takes over the detector's
 * result, derives the region and fills the basic properties; the calc methods add further results
 * only when called, through analysers that faces share. Quality, colour means and the aligned crop
 * read one cached warp of the face, so none of them may change it.
 */
#include "engine/kface/face_impl.h"

#include "engine/kface/alignment.h"
#include "engine/kface/property.h"
#include "engine/support/numbers.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kface {
namespace {

using kestova::truncated;

/// Stands for a movement that is not known. No movement at all counts as unknown too: a camera's
/// noise never gives it, so a frozen picture earns no quality.
constexpr float kUnknownStability = 10;

/// A linear function of the key points' coordinates.
struct Regression {
    float bias = 0;
    std::array<float, 5> xWeights{};
    std::array<float, 5> yWeights{};

    float operator()(const KeyPoints& points) const {
        float sum = bias;
        for (std::size_t i = 0; i < points.size(); ++i) {
            sum += xWeights[i] * points[i].x + yWeights[i] * points[i].y;
        }
        return sum;
    }
};

// Each row of five weights sums to almost 0, so moving the whole face across the picture leaves
// the result practically unchanged. New weights must keep this, and the points' order: left eye,
// right eye, nose, left mouth, right mouth.
constexpr Regression kCentreX{0.09526827F,
                              {0.05416034F, 0.06101797F, -0.5851989F, 0.1664419F, 0.3035785F},
                              {0.1180627F, -0.1092857F, -0.03728212F, -0.3948568F, 0.4233617F}};
constexpr Regression kCentreY{1.804635F,
                              {-0.05009533F, 0.1242224F, -0.02981329F, -0.0093255F, -0.0349887F},
                              {-0.01815374F, 0.1491382F, 0.03641917F, -0.01667256F, -0.1507299F}};
constexpr Regression kSide{6.884197F,
                           {-0.6995265F, 0.6870714F, 0.4384243F, -0.6863312F, 0.2603604F},
                           {-0.2409524F, -0.5653799F, -0.1541613F, 0.6312869F, 0.3292107F}};

struct Square {
    Point centre;
    float halfSide = 0;
};

/// For the key points of a level face.
Square keyPoints2Rect(const KeyPoints& points) {
    const Point middle = mean(points);
    return {{middle.x + kCentreX(points), middle.y + kCentreY(points)}, kSide(points) / 2};
}

float slopeOf(Point line) {
    return std::atan2(line.y, line.x);
}

Point turned(Point point, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {c * point.x - s * point.y, c * point.y + s * point.x};
}

} // namespace

FaceImpl::FaceImpl(const Image& image, int id, Bbox box, Analysers& analysers)
    : image_(image), analysers_(&analysers) {
    info_.id = id;
    info_.confidence = box.score;
    // A freshly detected face has stability 0 and so gets 10, far above Basalt's default threshold
    // of 0.01; calcQuality gives 0 until the face is tracked.
    info_.stability = box.stability != 0 ? box.stability : kUnknownStability;
    info_.landmarks = std::move(box.landmarks);
    info_.visibility = std::move(box.visibility);
    // Needs the landmarks moved in above, and calcProperty in turn needs this region and the
    // visibility.
    info_.rect = pts2region(keyPointsOf(info_.landmarks));
    calcProperty();
}

float FaceImpl::calcQuality() const {
    const Basalt& basalt = analysers_->basalt;
    // check normalises its planes in place and a plain ncnn::Mat copy shares pixels, so without
    // the clone the cached planes would be spoiled for the colour means and alignFace.
    return basalt.isStable(info_.stability) ? basalt.check(alignedPlanes().clone()) : 0;
}

float FaceImpl::calcLiveness() const {
    return analysers_->prism.Check(image_, info_);
}

void FaceImpl::calcBlink() {
    analysers_->blink.CheckEyeBlink(image_, info_);
}

void FaceImpl::calcMouthOpen() {
    analysers_->mouthOpen.checkMouthOpen(info_);
}

void FaceImpl::calcHeadShake() {
    analysers_->headShake.checkHeadShake(info_);
}

void FaceImpl::calcColorMeans() {
    const ncnn::Mat& bgr = alignedPlanes();
    info_.blueMean = meanLevel(bgr, 0);
    info_.greenRedMean = (meanLevel(bgr, 1) + meanLevel(bgr, 2)) / 2;
}

void FaceImpl::alignFace(Image& out) {
    // Sized before to_pixels, which writes 96 * 112 * 3 = 32256 bytes into it. A second call
    // overwrites the same buffer.
    alignedFace_.resize(std::size_t{kAlignedWidth} * kAlignedHeight * 3);
    alignedPlanes().to_pixels(alignedFace_.data(), ncnn::Mat::PIXEL_BGR);
    out = {alignedFace_.data(), kAlignedWidth, kAlignedHeight, ImageFormat::BGR, out.roi, 0};
}

Rect FaceImpl::pts2region(const KeyPoints& keyPoints) {
    const auto& [leftEye, rightEye, nose, leftMouth, rightMouth] = keyPoints;
    const float tilt = (slopeOf(rightEye - leftEye) + slopeOf(rightMouth - leftMouth)) / 2;
    // The turn is about the picture's origin, not the face, which works because the centre found
    // is turned back by the same angle. The region's edges stay parallel to the picture's even for
    // a tilted face.
    KeyPoints level;
    std::ranges::transform(keyPoints, level.begin(),
                           [tilt](Point point) { return turned(point, -tilt); });

    const auto [levelCentre, half] = keyPoints2Rect(level);
    const Point centre = turned(levelCentre, tilt);
    return {truncated(centre.x - half), truncated(centre.y - half), truncated(centre.x + half),
            truncated(centre.y + half)};
}

void FaceImpl::calcProperty() {
    Property property;
    property.setFace(image_, info_.rect, info_.landmarks);
    const Pose pose = property.getPose();
    info_.pitch = pose.pitch;
    info_.roll = pose.roll;
    info_.yaw = pose.yaw;
    info_.gaussian = info_.motion = property.getBlurness();
    info_.iodRatio = property.getIodRatio(image_.rotation);
    info_.integrity = property.getIntegrity();
    info_.brightness = property.getBrightness();
    info_.eyeLight = property.getEyeLight();
    info_.skinLight = property.getSkinLight();
    // Exact comparison works because L106netForward stores exactly 1 or 0.
    info_.occludedCount = static_cast<int>(std::ranges::count(info_.visibility, 0.0F));
}

const ncnn::Mat& FaceImpl::alignedPlanes() const {
    // Changes made to the landmarks through info() don't reach planes that are already warped.
    if (alignedPlanes_.empty()) {
        alignedPlanes_ =
            align(image_, kAlignedWidth, kAlignedHeight, ImageFormat2NCNNBGR(image_.format),
                  keyPointsOf(info_.landmarks), dst_landmarks);
    }
    return alignedPlanes_;
}

} // namespace kface
