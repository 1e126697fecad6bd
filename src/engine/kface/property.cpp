#include "engine/kface/property.h"

#include "engine/kface/alignment.h"
#include "engine/support/numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kface {
namespace {

using kestova::toFloat;

constexpr int kFaceSide = 64;
/// The nose sits ten pixels higher than in `dst_landmarks`. Brightness and blurness are measured
/// on the crop that this gives, so moving it would change what their limits mean.
constexpr KeyPoints kFaceTemplate{{{14.2946F, 19.6963F},
                                   {49.5318F, 19.5014F},
                                   {32.0252F, 29.7366F},
                                   {17.5493F, 60.3655F},
                                   {46.7299F, 60.2040F}}};

/// One row per axis of the head; the columns are the two eyes, the nose tip and the mouth's centre.
using ModelRow = std::array<float, 4>;
constexpr std::array<ModelRow, 3> PseudoInverseFaceModel{{
    {-0.0163936038F, 0.0163936038F, 0, 0},
    {0, 0, -0.00673308456F, 0.0190167204F},
    {0, 0, -0.0445311293F, 0.0215655454F},
}};

/// The Laplacian's mean square from which a face counts as perfectly sharp.
constexpr float kBlurSaturation = 1500;

/// The light on a face is read in the eyes, whose whites and glints are as bright on every skin:
/// in these pixels of `face64` about each eye of the template, which take in the lids and the
/// corners but not the brows.
constexpr int kEyeHalfWidth = 10;
constexpr int kEyeAbove = 7;
constexpr int kEyeBelow = 7;
/// The oval of `face64` that holds the face's skin: its centre and its half axes.
constexpr Point kSkinCentre{32, 36};
constexpr Point kSkinHalfAxes{27, 28};
constexpr float kFullLevel = 255;

Point midpoint(Point a, Point b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

/// How one axis of the head appears in the picture.
Point projectAxis(const ModelRow& row, const KeyPoints& keyPoints) {
    const auto& [leftEye, rightEye, nose, leftMouth, rightMouth] = keyPoints;
    const std::array points{leftEye, rightEye, nose, midpoint(leftMouth, rightMouth)};
    const Point centre = midpoint(leftEye, rightEye);
    Point axis;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point offset = points[i] - centre;
        axis = {axis.x + row[i] * offset.x, axis.y + row[i] * offset.y};
    }
    return axis;
}

float inUnitsOfPi(float radians) {
    return static_cast<float>(static_cast<double>(radians) / std::numbers::pi);
}

float coveredArea(const Rect& rect) {
    return toFloat(rect.width()) * toFloat(rect.height());
}

/// The brightest level of `face` in the box about `centre`.
float brightestAbout(const ncnn::Mat& face, Point centre) {
    const int x = static_cast<int>(std::lround(centre.x));
    const int y = static_cast<int>(std::lround(centre.y));
    float brightest = 0;
    for (int row = std::max(y - kEyeAbove, 0); row < std::min(y + kEyeBelow, face.h); ++row) {
        const float* levels = face.row(row);
        for (int column = std::max(x - kEyeHalfWidth, 0);
             column < std::min(x + kEyeHalfWidth, face.w); ++column) {
            brightest = std::max(brightest, levels[column]);
        }
    }
    return brightest;
}

/// The brightest mean of two by two pixels of `face` within the skin's oval.
float brightestPatch(const ncnn::Mat& face) {
    float brightest = 0;
    for (int y = 0; y + 1 < face.h; ++y) {
        const float* row = face.row(y);
        const float* below = face.row(y + 1);
        for (int x = 0; x + 1 < face.w; ++x) {
            const float dx = (toFloat(x) + 1 - kSkinCentre.x) / kSkinHalfAxes.x;
            const float dy = (toFloat(y) + 1 - kSkinCentre.y) / kSkinHalfAxes.y;
            if (dx * dx + dy * dy <= 1) {
                brightest =
                    std::max(brightest, (row[x] + row[x + 1] + below[x] + below[x + 1]) / 4);
            }
        }
    }
    return brightest;
}

} // namespace

void Property::setFace(const Image& image, const Rect& region, const Points& landmarks) {
    imageWidth_ = image.width;
    imageHeight_ = image.height;
    frameRegion_ = image.toStored(region);
    fitRegion_ = fit(frameRegion_, imageWidth_, imageHeight_);
    keyPoints_ = keyPointsOf(landmarks);
    face64_ = align(image, kFaceSide, kFaceSide, ImageFormat2NCNNGRAY(image.format), keyPoints_,
                    kFaceTemplate);
}

Pose Property::getPose() const {
    const Point across = projectAxis(PseudoInverseFaceModel[0], keyPoints_);
    const Point down = projectAxis(PseudoInverseFaceModel[1], keyPoints_);
    const Point depth = projectAxis(PseudoInverseFaceModel[2], keyPoints_);

    const float roll = -std::atan2(across.y, across.x);
    const float c = std::cos(roll);
    const float s = std::sin(roll);
    const float pitch = std::atan2(depth.x * s - depth.y * c, c * down.y - s * down.x);
    const float yaw =
        -std::atan2(std::sin(pitch) * (down.x + down.y) + std::cos(pitch) * (depth.x + depth.y),
                    across.x + across.y);
    return {inUnitsOfPi(pitch), inUnitsOfPi(roll), inUnitsOfPi(yaw)};
}

float Property::getBlurness() const {
    float squares = 0;
    for (int y = 1; y < face64_.h - 1; ++y) {
        const float* above = face64_.row(y - 1);
        const float* row = face64_.row(y);
        const float* below = face64_.row(y + 1);
        for (int x = 1; x < face64_.w - 1; ++x) {
            const float laplacian = above[x] + below[x] + row[x - 1] + row[x + 1] - 4 * row[x];
            squares += laplacian * laplacian;
        }
    }
    return 1 - std::min(kBlurSaturation, squares / (kFaceSide * kFaceSide)) / kBlurSaturation;
}

float Property::getBrightness() const {
    return meanLevel(face64_, 0);
}

float Property::getEyeLight() const {
    if (face64_.empty()) {
        return 0;
    }
    const float brightest = std::max(brightestAbout(face64_, kFaceTemplate[0]),
                                     brightestAbout(face64_, kFaceTemplate[1]));
    return std::clamp(brightest / kFullLevel, 0.0F, 1.0F);
}

float Property::getSkinLight() const {
    return face64_.empty() ? 0 : std::clamp(brightestPatch(face64_) / kFullLevel, 0.0F, 1.0F);
}

float Property::getIntegrity() const {
    return coveredArea(fitRegion_) / coveredArea(frameRegion_);
}

float Property::getIodRatio(int rotation) const {
    const int uprightWidth = kestova::isQuarterTurn(rotation) ? imageHeight_ : imageWidth_;
    return std::min(1.0F, distance(keyPoints_[0], keyPoints_[1]) / toFloat(uprightWidth));
}

float meanLevel(const ncnn::Mat& pixels, int channel) {
    if (channel >= pixels.c) {
        return 0;
    }
    const float* levels = pixels.channel(channel).row(0);
    const int count = pixels.w * pixels.h;
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += static_cast<int>(levels[i]);
    }
    return toFloat(sum) / toFloat(count) / 255;
}

} // namespace kface
