/*
 * Runs the search from a whole frame down to the landmarks of each face, and the shorter path that
 * follows a known face. detect shrinks the frame and hands it to detection, where propose finds
 * boxes, and refine and placeLandmarks drop those their nets reject; the results are then scaled
 * back. track skips the first two nets and warps the frame around the old landmarks instead. Both
 * paths end in L106netForward, and both need load to have succeeded.
 */
#include "engine/kface/detection/mtcnn.h"

#include "engine/kface/alignment.h"
#include "engine/kface/landmarks.h"
#include "engine/model/net_run.h"
#include "engine/support/numbers.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace kface {
namespace {

using kestova::kPixelMean;
using kestova::kPixelScale;
using kestova::NetRun;
using kestova::toFloat;
using kestova::truncated;

/// The frame is scaled so that the smallest wanted face is this wide.
constexpr float kSmallestFace = 40;
/// A frame so thin, or a face ratio so small, that the scaled side exceeds this is not searched.
constexpr int kMaxSearchSide = 2048;
// A face of kSmallestFace is 40 * 0.3 = 12 pixels wide on the first level, the size of one
// proposal cell. Later levels shrink and so find larger faces.
constexpr float kFirstScale = 0.3F;
constexpr float kScaleStep = 0.709F;
constexpr float kSmallestLevel = 12;

constexpr float kFaceThreshold = 0.5F;
constexpr float kLevelOverlap = 0.5F;
constexpr float kStageOverlap = 0.7F;
constexpr float kMinLandmarkConfidence = 0.3F;

constexpr int kRefinementSide = 24;
constexpr int kLandmarkSide = 112;

constexpr int kProposalScoreBlob = 12;
constexpr int kProposalRegressionBlob = 11;
constexpr int kRefinementScoreBlob = 15;
constexpr int kRefinementRegressionBlob = 14;
constexpr int kConfidenceBlob = 150;
constexpr int kOffsetsBlob = 128;
constexpr int kVisibilityBlob = 135;
/// A score blob holds "no face", then "face".
constexpr std::size_t kFaceClass = 1;
constexpr std::size_t kClassCount = 2;

/// Empty when the box leaves the picture: such a candidate is dropped, not clipped.
ncnn::Mat cutSquare(const ncnn::Mat& img, const Rect& rect, int side) {
    if (!in(rect, {0, 0, img.w - 1, img.h - 1}) || rect.width() < 1 || rect.height() < 1) {
        return {};
    }
    return resized(cut(img, rect), side, side);
}

// Anything below 2, negative counts included, takes the single-face limit, so the cast sees only
// positive numbers. With 3 faces and 4 per face the limit is 12.
std::size_t stageLimit(int maxFaceNum, std::size_t forOneFace, std::size_t perFace) {
    return maxFaceNum < 2 ? forOneFace : perFace * static_cast<std::size_t>(maxFaceNum);
}

// The test may change the box it is given and runs before the box is moved, so survivors carry
// what it wrote. Their order stays.
template <typename Test>
std::vector<Bbox> keepIf(std::vector<Bbox> boxes, Test updateAndTest) {
    std::vector<Bbox> kept;
    for (Bbox& box : boxes) {
        if (updateAndTest(box)) {
            kept.push_back(std::move(box));
        }
    }
    return kept;
}

/// Top-left, top-right, bottom-right, bottom-left.
std::array<Point, 4> cornersAround(const Points& points) {
    constexpr float kFarAway = 10000;
    Point low{kFarAway, kFarAway};
    Point high;
    for (const Point& point : points) {
        low = {std::min(low.x, point.x), std::min(low.y, point.y)};
        high = {std::max(high.x, point.x), std::max(high.y, point.y)};
    }
    return {low, Point{high.x, low.y}, high, Point{low.x, high.y}};
}

float meanMovement(const Points& before, const Points& after) {
    float sum = 0;
    for (std::size_t i = 0; i < kLandmarkCount; ++i) {
        sum += distance(before[i], after[i]);
    }
    return sum / kLandmarkCount;
}

} // namespace

bool Mtcnn::load(ModelLoader& loader) {
    return loader.LoadModel(proposalNet_, 0) && loader.LoadModel(refinementNet_, 0) &&
           loader.LoadModel(landmarkNet_, 0);
}

std::vector<Bbox> Mtcnn::detect(const Image& image) const {
    // A 400 x 600 frame at ratio 0.4 gives 400 * 0.4 / 40 = 4 and is searched at 100 x 150, where
    // a face of 160 pixels is 40 wide.
    const float scale =
        toFloat(std::min(image.width, image.height)) * config_.minFaceRatio / kSmallestFace;
    const int width = truncated(toFloat(image.width) / scale);
    const int height = truncated(toFloat(image.height) / scale);
    if (std::max(width, height) > kMaxSearchSide) {
        return {};
    }

    std::vector<Bbox> faces =
        detection(resizeMatFromBufRGB(image, width, height, false), image.rotation);
    for (Bbox& face : faces) {
        face.landmarks = Point{scale, scale} * std::move(face.landmarks);
        face.rect = scale * face.rect;
    }
    return faces;
}

std::vector<Bbox> Mtcnn::detection(ncnn::Mat img, int angle) const {
    kestova::normalise(img, kPixelMean, kPixelScale);
    return keepIf(refine(img, propose(img)),
                  [&](Bbox& box) { return placeLandmarks(img, angle, box); });
}

bool Mtcnn::track(const Image& image, const Points& previous, Bbox& box) const {
    // meanMovement reads that many points from both lists, so a shorter one must stop here.
    if (previous.size() != kLandmarkCount) {
        return false;
    }
    const std::array<Point, 4> corners = cornersAround(previous);
    const ncnn::Mat crop = align(image, kLandmarkSide, kLandmarkSide,
                                 ImageFormat2NCNNGRAY(image.format), corners, STD_DST);
    if (!L106netForward(crop, box)) {
        return false;
    }
    // Maps crop pixels back to the upright frame, where the previous landmarks lie; measured
    // before this step, the movement would mix two coordinate systems. A mean shift of 1 pixel
    // over a diagonal of 200 gives 0.005.
    box.landmarks = align(std::move(box.landmarks), corners, STD_DST);
    box.stability = meanMovement(previous, box.landmarks) / distance(corners[0], corners[2]);
    return true;
}

bool Mtcnn::L106netForward(const ncnn::Mat& crop, Bbox& box) const {
    // Of a detection's colour crop this is the red plane, which the net is trained to expect.
    NetRun run(landmarkNet_, ncnn::Mat(crop.w, crop.h, 1, crop.data));
    const auto confidence = run.value(kConfidenceBlob, kFaceClass, kClassCount);
    const auto offsets = run.values(kOffsetsBlob, 2 * kLandmarkCount);
    const auto visibility = run.values(kVisibilityBlob, 2 * kLandmarkCount);
    // The box is written only past this point, so a failed run leaves the caller's box as it was.
    if (!confidence || !offsets || !visibility || *confidence < kMinLandmarkConfidence) {
        return false;
    }

    // Offsets count in halves of the crop's side from the mean face: 0.1 at a mean of 0.5 gives
    // 0.55 * 112 = 61.6.
    const auto place = [](float offset, float mean) {
        return (offset * 0.5F + mean) * kLandmarkSide;
    };
    box.score = *confidence;
    box.landmarks.resize(kLandmarkCount);
    box.visibility.resize(kLandmarkCount);
    for (std::size_t i = 0; i < kLandmarkCount; ++i) {
        box.landmarks[i] = {place((*offsets)[2 * i], STD_LANDMARK_NORM[i].x),
                            place((*offsets)[2 * i + 1], STD_LANDMARK_NORM[i].y)};
        // The second of each pair must be larger to count as visible; a tie is occluded.
        box.visibility[i] = (*visibility)[2 * i] < (*visibility)[2 * i + 1] ? 1 : 0;
    }
    return true;
}

std::vector<Bbox> Mtcnn::propose(const ncnn::Mat& img) const {
    std::vector<Bbox> boxes;
    float scale = kFirstScale;
    // Shrinks together with scale, so both must take the same step. A shorter side of 100 gives
    // levels of about 30, 21.3 and 15.1; the next, 10.7, ends the loop.
    for (float side = toFloat(std::min(img.w, img.h)) * scale; side > kSmallestLevel;
         side *= kScaleStep) {
        std::ranges::move(proposeAt(img, scale), std::back_inserter(boxes));
        scale *= kScaleStep;
    }
    nms(boxes, kStageOverlap, IouMode::Union);
    refineAndSquareBbox(boxes, img.h, img.w, stageLimit(config_.maxFaceNum, 8, 4));
    return boxes;
}

std::vector<Bbox> Mtcnn::proposeAt(const ncnn::Mat& img, float scale) const {
    const auto scaled = [scale](int side) { return truncated(std::ceil(toFloat(side) * scale)); };
    NetRun run(proposalNet_, resized(img, scaled(img.w), scaled(img.h)));
    const auto score = run.maps(kProposalScoreBlob, 2);
    const auto location = run.maps(kProposalRegressionBlob, 4);
    if (!score || !location || score->w != location->w || score->h != location->h) {
        return {};
    }
    std::vector<Bbox> boxes = generateBbox(*score, *location, scale, kFaceThreshold);
    nms(boxes, kLevelOverlap, IouMode::Union);
    return boxes;
}

std::vector<Bbox> Mtcnn::refine(const ncnn::Mat& img, std::vector<Bbox> proposals) const {
    std::vector<Bbox> boxes =
        keepIf(std::move(proposals), [&](Bbox& box) { return rescore(img, box); });
    nms(boxes, kStageOverlap, IouMode::Union);
    // Leaves the boxes sorted by this net's score, and the final result keeps that order.
    refineAndSquareBbox(boxes, img.h, img.w, stageLimit(config_.maxFaceNum, 1, 2));
    return boxes;
}

bool Mtcnn::rescore(const ncnn::Mat& img, Bbox& box) const {
    NetRun run(refinementNet_, cutSquare(img, box.rect, kRefinementSide));
    const auto probability = run.value(kRefinementScoreBlob, kFaceClass, kClassCount);
    const auto regression = run.values(kRefinementRegressionBlob, box.regression.size());
    if (!probability || !regression || *probability <= kFaceThreshold) {
        return false;
    }
    box.score = *probability;
    std::ranges::copy(*regression, box.regression.begin());
    return true;
}

bool Mtcnn::placeLandmarks(const ncnn::Mat& img, int angle, Bbox& box) const {
    // The picture was already normalised by detection, so the call below undoes that on the crop:
    // n / scale + mean equals (n + mean * scale) / scale.
    ncnn::Mat crop = cutSquare(img, box.rect, kLandmarkSide);
    // This net takes plain pixel values.
    kestova::normalise(crop, -kPixelMean * kPixelScale, 1 / kPixelScale);
    if (!L106netForward(rotate(crop, angle), box)) {
        return false;
    }
    // The landmarks come from the turned crop, so the box must be turned too before its corner and
    // size can place them; box.rect itself stays unturned. With an upright box at 50 and a side of
    // 56, crop position 61.6 lands at 50 + 30.8 = 80.8.
    const Rect upright = rotate(box.rect, img.w, img.h, angle);
    const Point sides = size(upright);
    box.landmarks = lefttop(upright) + Point{sides.x / kLandmarkSide, sides.y / kLandmarkSide} *
                                           std::move(box.landmarks);
    return true;
}

} // namespace kface
