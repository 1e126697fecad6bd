#include "engine/face/face_meter.h"

#include "engine/face/format_converter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace kestova {
namespace {

/// The face library reads a turn about this many times as large as it is: on studio portraits
/// taken from the front and from three quarters, the eyes of a turn read as 57 degrees were as far
/// apart as those of a frontal face turned by 42.
constexpr float kYawOverreading = 1.37F;
/// Beyond this turn, in radians, the eye distance says too little to be corrected.
constexpr float kMostCorrectedTurn = std::numbers::pi_v<float> / 3;

kface::Config libraryConfig(const LYConfig& config, int rotation) {
    kface::Config result{
        .angle = rotation,
        .blinkThreshold = config.blink_openness,
        .diffThreshold = config.diff_threshold,
        .blinkThresholdAux = config.blink_openness_threshold_aux,
        .diffThresholdAux = config.blink_diff_threshold_aux,
        .eyeOcclusionThreshold = config.eye_occlusion_score_threshold,
        .stabilityThreshold = config.quality_stability_threshold,
        .maxOccludedPoints = config.pts_occ_num_threshold,
        .minConfidence = config.face_confidence_threshold,
    };
    const auto& actions = config.liveness_action_combination;
    if (const auto mouth = std::ranges::find(actions, kActionMouthOpen, &LYLiveness_action::name);
        mouth != actions.end()) {
        result.mouthDiffThreshold = mouth->mouthOpen_diff;
        result.mouthOpenThreshold = mouth->mouthOpen_open;
    }
    return result;
}

} // namespace

float facingIod(float iod, float yaw) {
    const float turn =
        std::min(std::abs(yaw) * std::numbers::pi_v<float> / kYawOverreading, kMostCorrectedTurn);
    return iod / std::cos(turn);
}

bool KFaceMeter::load(Bytes model) {
    // Configuring for upright frames loads the nets now, while a failure can still be reported.
    return library_.init(std::move(model)) && library_.setConfig({.angle = 0});
}

FaceMeasurement KFaceMeter::measure(const LYFrame& frame, const LYConfig& config) {
    library_.setConfig(libraryConfig(config, frame.rotation));
    const std::vector<kface::Face> faces =
        library_.detect(frame.isUsable() ? LYFormatConverter::toQuillImage(frame) : kface::Image{});
    face_.reset();
    if (faces.empty()) {
        return {};
    }

    face_ = faces.front();
    FaceMeasurement measurement{.iod = face_->getFaceInfo().iodRatio};
    if (faces.size() == 1) {
        measurement.attr =
            LYFormatConverter::toLYFaceAttr(*face_, frame.uprightWidth(), frame.uprightHeight());
    }
    return measurement;
}

LYFrame KFaceMeter::alignedFace() {
    kface::Image image;
    face_->getAlignFace(image);
    return LYFormatConverter::toLYFrame(image, LYFrameType::AlignedFace);
}

float KFaceMeter::attackScore() {
    return face_->calcLiveness();
}

} // namespace kestova
