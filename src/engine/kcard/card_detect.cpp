/*
 * Finds a card in a frame and follows it from one frame to the next. scan draws the wanted region,
 * turned upright and scaled to at most 400 pixels a side, into a work image; detect then searches
 * all of it or, after a hit, looks again around the last corners. Corners leave as fractions of
 * the work image and are mapped back to the upright frame. The tracking flag, corners and face
 * scores outlive a call, so frames must come in order.
 */
#include "engine/kcard/card_detect.h"

#include "engine/kcard/card_pixels.h"
#include "engine/support/numbers.h"
#include "engine/support/text.h"
#include "engine/support/trace.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace CardCenter {
namespace {

using kestova::concat;
using kestova::formatFixed;
using kestova::PixelView;
using kestova::toFloat;
using kestova::trace;
using kestova::truncated;

/// The work image's longer side.
constexpr int kWorkSize = 400;
constexpr std::size_t kWorkArea = std::size_t{kWorkSize} * kWorkSize;
constexpr int kBgrChannels = 3;

constexpr float kSearchMargin = 0.15F;
constexpr int kMinCropSide = 10;

/// The Laplacian's deviation that scores a blur of 1, and the one that a moving card is given.
constexpr float kSharpDeviation = 37;
constexpr float kMovingDeviation = 0.37F;
constexpr float kMaxMovement = 0.02F;
constexpr std::uint8_t kGlareLevel = 232;

constexpr double kFaceThreshold = 0.8;
constexpr std::size_t kMaxFaceHistory = 10;

int toGrid(float value) {
    // A value truncated to 399 gives 396; multiples of four are even, so a crop of a two-plane
    // frame can start on a chroma block.
    return truncated(value) / 4 * 4;
}

void normaliseRegion(Quad& region, int width, int height) {
    for (std::size_t k = 0; k < kCornerCount; ++k) {
        region[2 * k] /= toFloat(width);
        region[2 * k + 1] /= toFloat(height);
    }
}

/// The box around the normalised region after a turn, within the frame.
Box rotateRoiPoint(const Quad* region, int rotation) {
    if (!region) {
        return {};
    }
    // Starts inside out, so that the first corner within 0..1 sets all four sides.
    Box box{1, 1, 0, 0};
    for (std::size_t k = 0; k < kCornerCount; ++k) {
        const Point point = rotatePoint({(*region)[2 * k], (*region)[2 * k + 1]}, rotation);
        box = {std::min(box.left, point.x), std::min(box.top, point.y),
               std::max(box.right, point.x), std::max(box.bottom, point.y)};
    }
    return {std::max(box.left, 0.0F), std::max(box.top, 0.0F), std::min(box.right, 1.0F),
            std::min(box.bottom, 1.0F)};
}

Rect pixelRegion(const Quad* region, int width, int height) {
    if (!region) {
        return {0, 0, width, height};
    }
    // No turn here, because the rectangle is cut from the frame before it is turned.
    const Box box = rotateRoiPoint(region, 0);
    const int x = toGrid(box.left * toFloat(width));
    const int y = toGrid(box.top * toFloat(height));
    // The far edges are snapped, not the lengths: 0.26 to 0.9 of 100 pixels gives 24 to 88, a
    // width of 64.
    return {x, y, toGrid(box.right * toFloat(width)) - x, toGrid(box.bottom * toFloat(height)) - y};
}

void traceResult(const CardDetectResult& result, float faceScore) {
    trace(concat(
        "new distance ", formatFixed(result.distance), ",integrity ", formatFixed(result.integrity),
        ",blur=", formatFixed(result.blur), ",reflection=", formatFixed(result.reflection()),
        " algoface=", formatFixed(faceScore), "  isface=", formatFixed(result.face ? 1 : 0),
        " points size = ", result.corners.size(), "  track_time_=", formatFixed(0),
        " lightspot=", formatFixed(result.lightSpot)));
}

} // namespace

void CardDetectResult::setOutResult(CardScan& out, int width, int height) const {
    out.has_doc = corners.size() == kCornerCount;
    for (std::size_t k = 0; out.has_doc && k < kCornerCount; ++k) {
        out.corners[2 * k] = corners[k].x / toFloat(width);
        out.corners[2 * k + 1] = corners[k].y / toFloat(height);
    }
    out.blur = blur;
    out.reflection = reflection();
    out.occlusion = 1;
    out.shadow = 1;
    out.integrity = integrity;
    out.distance = distance;
    out.pitch = pose.pitch;
    out.yaw = pose.yaw;
    out.roll = pose.roll;
    out.lightSpot = lightSpot;
    out.face = face;
}

void CardDetectResult::setRoiCoord(CardScan& out, const Box& box) {
    for (std::size_t k = 0; out.has_doc && k < kCornerCount; ++k) {
        // A corner at 0.25 of a region that runs from 0.2 to 0.8 lies at 0.25 * 0.6 + 0.2 = 0.35
        // of the frame.
        out.corners[2 * k] = out.corners[2 * k] * (box.right - box.left) + box.left;
        out.corners[2 * k + 1] = out.corners[2 * k + 1] * (box.bottom - box.top) + box.top;
    }
}

CardDetect::CardDetect()
    : workPixels_(kWorkArea * kBgrChannels),
      cropPixels_(kWorkArea * kBgrChannels),
      grayPixels_(kWorkArea) {}

bool CardDetect::init(kestova::ByteView model) {
    if (model.empty()) {
        return false;
    }
    const bool loaded = net_.load(model);
    trace(loaded ? "track_net_ model load success!" : "track_net_ model load error!");
    return loaded;
}

void CardDetect::scan(const kestova::SourcePicture& frame, CardScan& out, Quad* region,
                      int rotation) {
    if (region) {
        // Comes first, as both uses of the region below take fractions.
        normaliseRegion(*region, frame.width, frame.height);
    }
    processImage(frame, region, rotation);
    detect().setOutResult(out, work_.width, work_.height);
    CardDetectResult::setRoiCoord(out, rotateRoiPoint(region, rotation));
}

void CardDetect::processImage(const kestova::SourcePicture& frame, const Quad* region,
                              int rotation) {
    // Cleared first, so that a failure below leaves an empty view and not the last frame's
    // picture.
    work_ = {};
    const Rect rect = pixelRegion(region, frame.width, frame.height);
    if (rect.width < 1 || rect.height < 1) {
        return;
    }
    const float scale = kWorkSize / toFloat(std::max(rect.width, rect.height));
    int width = toGrid(toFloat(rect.width) * scale);
    int height = toGrid(toFloat(rect.height) * scale);
    // The rectangle is measured before the turn and the target after it: 640 x 480 scales by 0.625
    // to 400 x 300 and becomes 300 x 400.
    if (kestova::isQuarterTurn(rotation)) {
        std::swap(width, height);
    }

    const kestova::TargetPicture work{workPixels_.data(), width, height, kestova::ImageFormat::BGR};
    if (kestova::processPicture(frame, rect, work, rotation)) {
        work_ = work.pixels();
    }
}

CardDetectResult CardDetect::detect() {
    CardDetectResult result;
    if (tracking_) {
        follow(result);
    } else {
        search(result);
    }
    trace(concat("before isface=", formatFixed(faceScore_)));

    result.face = haveFace();
    result.distance = getCardDistance(result.corners, work_.width, work_.height);
    result.integrity = getCardIntegrity(result.corners, work_.width, work_.height);
    traceResult(result, faceScore_);
    return result;
}

// The first pass only says where to look; the second decides.
void CardDetect::search(CardDetectResult& result) {
    const float width = toFloat(work_.width);
    const float height = toFloat(work_.height);
    corners_ = {{0, 0}, {width, 0}, {width, height}, {0, height}};
    shape_.clear();
    // The verdict is ignored, but the corners it finds stay in `corners_`, and the next pass crops
    // around them.
    track(corners_);
    tracking_ = track(corners_);
    if (tracking_) {
        accept(result);
    } else {
        faceHistory_.clear();
    }
}

void CardDetect::follow(CardDetectResult& result) {
    // A copy, because track overwrites `corners_` and the movement is measured between the two.
    const Corners previous = corners_;
    tracking_ = track(corners_);
    if (!tracking_) {
        return;
    }
    accept(result);
    const bool isMoving = movePointsScore(previous, corners_) > kMaxMovement;
    // A moving card scores 0.37 / 37 = 0.01 without being measured; a deviation of 18.5 would
    // score 0.5.
    result.blur = (isMoving ? kMovingDeviation : getBlurScore(crop_)) / kSharpDeviation;
    result.lightSpot = measureLightSpot();
    result.pose = getCardPose(corners_);
}

bool CardDetect::track(Corners& corners) {
    const Rect rect = getExtendRect(corners, work_.width, work_.height, kSearchMargin);
    if (rect.width < kMinCropSide || rect.height < kMinCropSide) {
        return false;
    }
    // Stays set after the pass, so that follow measures blur and light on the same crop that the
    // network was given.
    crop_ = PixelView::packed(cropPixels_.data(), rect.width, rect.height, kBgrChannels);
    copyPixels(work_.part(rect), cropPixels_.data(), crop_.stride);

    const std::optional<TrackNCNN::Verdict> verdict = net_.forward(crop_);
    if (!verdict) {
        return false;
    }
    faceScore_ = verdict->faceScore;
    // The network's corners are relative to the crop: (10, 5) in a crop at (40, 20) is (50, 25).
    // They are stored even when the verdict is no card, which search relies on.
    corners = Point{toFloat(rect.x), toFloat(rect.y)} + verdict->corners;
    return verdict->isCard;
}

void CardDetect::accept(CardDetectResult& result) {
    shape_ = smoothPoints(shape_, corners_);
    faceHistory_.push_back(faceScore_);
    result.corners = corners_;
}

float CardDetect::measureLightSpot() {
    const std::span gray(grayPixels_.data(), static_cast<std::size_t>(crop_.width * crop_.height));
    bgr2gray(crop_.data, gray);
    return getReflectLightRate(gray, kGlareLevel);
}

bool CardDetect::haveFace() {
    if (faceHistory_.empty()) {
        return false;
    }
    const float sum = std::accumulate(faceHistory_.begin(), faceHistory_.end(), 0.0F);
    // In double, the float nearest to 0.8 is slightly above the threshold, so a mean of exactly
    // 0.8F passes.
    const bool face =
        static_cast<double>(sum / static_cast<float>(faceHistory_.size())) > kFaceThreshold;
    if (faceHistory_.size() > kMaxFaceHistory) {
        // The eleventh score folds the history into its verdict: after a yes, a next score of 0.7
        // gives a mean of 0.85, still a yes.
        faceHistory_ = {face ? 1.0F : 0.0F};
    }
    return face;
}

} // namespace CardCenter
