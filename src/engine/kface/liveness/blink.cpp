#include "engine/kface/liveness/blink.h"

#include "engine/kface/landmarks.h"
#include "engine/model/net_run.h"
#include "engine/support/numbers.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace kface {
namespace {

using kestova::toFloat;
using kestova::truncated;

constexpr std::size_t kWindowLength = 13;
constexpr std::size_t kMinValues = 3;
constexpr float kUnknownOpenScore = 0.5F;

/// The eyes are cut from the frame scaled to this shorter side.
constexpr float kScaledShortSide = 320;
constexpr float kCropWidthPerEyeDistance = 0.7F;
constexpr float kMinCropWidth = 5;
constexpr float kCropAspect = 0.6F;

constexpr int kInputSide = 32;
constexpr float kInputMean = 128;
constexpr int kOpenBlob = 26;
constexpr int kOcclusionBlob = 31;
constexpr std::size_t kOccludedClass = 1;
constexpr std::size_t kClassCount = 2;

/// Above this pitch the face looks down, and the lids lower over eyes that stay open: the landmarks
/// then read them as closed for as long as it looks down, while the eye net still sees them open.
/// Nine in ten studio portraits that look at the camera read below 0.08; portraits whose lowered
/// lids the landmarks take for shut and the net for open read 0.10 to 0.28.
constexpr float kLeastPitchDown = 0.1F;

void mirror(ncnn::Mat& crop, bool topToBottom) {
    for (int index = 0; index < crop.c; ++index) {
        ncnn::Mat plane = crop.channel(index);
        for (int y = 0; y < (topToBottom ? plane.h / 2 : plane.h); ++y) {
            float* row = plane.row(y);
            if (topToBottom) {
                std::swap_ranges(row, row + plane.w, plane.row(plane.h - 1 - y));
            } else {
                std::reverse(row, row + plane.w);
            }
        }
    }
}

/// Cuts the eyes out of the scaled frame.
class EyeCutter {
public:
    EyeCutter(const Image& frame, const Points& landmarks)
        : frame_(frame),
          scale_(kScaledShortSide / toFloat(std::min(frame.width, frame.height))),
          left_(scaled(landmarks[kLeftEyeCentre])),
          right_(scaled(landmarks[kRightEyeCentre])) {
        frame_.roi =
            frame.roi.width() > 0 && frame.roi.height() > 0 ? frame.toStored(frame.roi) : Rect{};
    }

    ncnn::Mat leftEye() const { return cut(left_); }

    /// Mirrored, since the net knows left eyes only.
    ncnn::Mat rightEye() const {
        ncnn::Mat crop = cut(right_);
        mirror(crop, kestova::isQuarterTurn(frame_.rotation));
        return crop;
    }

private:
    Point scaled(Point point) const {
        return {std::trunc(point.x * scale_), std::trunc(point.y * scale_)};
    }

    /// Empty when the eye's rectangle leaves the frame.
    ncnn::Mat cut(Point centre) const {
        const int cropWidth =
            truncated(std::max(kCropWidthPerEyeDistance * distance(left_, right_), kMinCropWidth));
        const int halfWidth = (cropWidth - 1) / 2;
        const int halfHeight = truncated(toFloat(cropWidth - 1) * kCropAspect * 0.5F);
        const int x = truncated(centre.x);
        const int y = truncated(centre.y);
        const int width = truncated(toFloat(frame_.width) * scale_);
        const int height = truncated(toFloat(frame_.height) * scale_);
        const Rect rect = rotate({x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight},
                                 height, width, kestova::toCounterclockwise(frame_.rotation));
        return in(rect, {0, 0, width - 1, height - 1})
                   ? cutFromResizedRGB(frame_, width, height, rect)
                   : ncnn::Mat();
    }

    Image frame_;
    float scale_;
    Point left_;
    Point right_;
};

} // namespace

bool Blink::load(ModelLoader& loader) {
    if (!loader.LoadModel(net_, 0)) {
        return false;
    }
    const auto classifier = loader.parse();
    return classifier && blink_svm_load_params(*classifier);
}

bool Blink::blink_svm_load_params(kestova::ByteView blob) {
    if (blob.size() < sizeof classifier_) {
        return false;
    }
    for (std::size_t i = 0; i < classifier_.size(); ++i) {
        classifier_[i] =
            std::bit_cast<float>(kestova::littleEndianWord(blob.subspan(i * kestova::kWordSize)));
    }
    return true;
}

void Blink::CheckEyeBlink(const Image& frame, FaceInfo& face) {
    face.leftEyeOpenScore = face.rightEyeOpenScore = kUnknownOpenScore;
    const EyeCutter cutter(frame, face.landmarks);
    const std::optional<Eye> left = judge(cutter.leftEye());
    const std::optional<Eye> right = judge(cutter.rightEye());
    if (!left || !right) {
        face.eyesUnknown = true;
        return reset();
    }

    face.leftEyeOpenScore = left->openScore;
    face.rightEyeOpenScore = right->openScore;
    face.leftEyeOccProb = left->occlusion;
    face.rightEyeOccProb = right->occlusion;
    face.leftEyeOpenScoreAux = openingRatio(face.landmarks, kLeftEye);
    face.rightEyeOpenScoreAux = openingRatio(face.landmarks, kRightEye);

    face.eyeOpen = std::min(left->openScore, right->openScore) > eyeOpennessThreshold_;
    face.eyeOccluded = std::max(left->occlusion, right->occlusion) > eyeOcclusionThreshold_;
    const bool netDips = scores_.dips(left->openScore, right->openScore);
    const bool auxDips = ratios_.dips(face.leftEyeOpenScoreAux, face.rightEyeOpenScoreAux);
    // One closure gives one verdict: once it has been told, a dip comes to count again only after
    // neither window has seen both eyes closed at once. An eye that reads low on its own, as one
    // does while the user looks down, holds up no later blink; nor do the landmarks of a face that
    // looks down, whose closure ends on the net's reading alone.
    if (telling_ && !netDips && !auxDips) {
        told_ = true;
    }
    const bool lidsTrusted = face.pitch <= kLeastPitchDown;
    if (told_ && !scores_.holdsClosure() && !(lidsTrusted && ratios_.holdsClosure())) {
        told_ = false;
    }
    telling_ = (netDips || auxDips) && !told_;
    face.auxBlink = auxDips && !told_;
    face.eyeBlink = telling_ && !face.eyeOccluded;
}

bool Blink::blink_diff_predict(const Window& window, float diff, float closed) {
    const Extremes extremes = extremesOf(window, {.min = 1, .max = 0});
    return extremes.spread() > diff && extremes.min < closed;
}

void Blink::reset() {
    scores_.clear();
    ratios_.clear();
    telling_ = told_ = false;
}

bool Blink::Witness::dips(float leftValue, float rightValue) {
    if (left.size() == kWindowLength) {
        left.pop_front();
        right.pop_front();
    }
    left.push_back(leftValue);
    right.push_back(rightValue);
    if (left.size() < kMinValues) {
        return false;
    }
    const bool leftDips = blink_diff_predict(left, diff, closed);
    const bool rightDips = blink_diff_predict(right, diff, closed);
    // An eye that was already low cannot dip much further; a closure of both eyes that the other
    // eye dips into is a blink all the same.
    return (leftDips && rightDips) || ((leftDips || rightDips) && holdsClosure());
}

void Blink::Witness::clear() {
    left.clear();
    right.clear();
}

bool Blink::Witness::holdsClosure() const {
    for (std::size_t frame = 0; frame < left.size(); ++frame) {
        if (left[frame] < closed && right[frame] < closed) {
            return true;
        }
    }
    return false;
}

std::optional<Blink::Eye> Blink::judge(const ncnn::Mat& crop) const {
    ncnn::Mat input = resized(crop, kInputSide, kInputSide);
    kestova::normalise(input, kInputMean, 1);
    kestova::NetRun run(net_, input);
    const auto openScore = run.value(kOpenBlob, 0, 1);
    const auto occlusion = run.value(kOcclusionBlob, kOccludedClass, kClassCount);
    if (!openScore || !occlusion) {
        return std::nullopt;
    }
    return Eye{*openScore, *occlusion};
}

} // namespace kface
