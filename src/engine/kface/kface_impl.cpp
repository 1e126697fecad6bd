#include "engine/kface/kface_impl.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace kface {
namespace {

/// A detection that covers more than this share of a known face, or is so covered, is that face.
constexpr float kSameFaceOverlap = 0.6F;

constexpr float kMaxMouthRatio = 3;
constexpr float kFewestOccludedPoints = 2;
constexpr float kMostOccludedPoints = 200;

template <typename Owner>
void setIfInRange(Owner& owner, void (Owner::*set)(float), float value, float max = 1) {
    if (value >= 0 && value <= max) {
        std::invoke(set, owner, value);
    }
}

} // namespace

void KFaceImpl::init(kestova::Bytes model) {
    model_ = std::move(model);
    netsLoaded_ = false;
    config_.angle = Config{}.angle;
}

bool KFaceImpl::setConfig(const Config& config) {
    applyThresholds(config);
    const bool reloads = config.angle != config_.angle;
    if (reloads) {
        netsLoaded_ = loadNets();
    }

    config_ = config;
    mtcnn_.setConfig(config);
    if (config.minConfidence > 0 && config.minConfidence <= 1) {
        minConfidence_ = config.minConfidence;
        config_.maxFaceNum = 2;
    }
    return !reloads || netsLoaded_;
}

std::vector<Face> KFaceImpl::detect(const Image& image) {
    if (netsLoaded_ && makeWorkFrame(image)) {
        updateFaces();
    } else {
        faces_.clear();
    }

    if (faces_.empty()) {
        resetDetectors();
    } else {
        analyseFirstFace();
    }
    ++frameCounter_;
    return reportedFaces();
}

void KFaceImpl::applyThresholds(const Config& config) {
    auto& [basalt, prism, blink, mouthOpen, headShake] = analysers_;
    setIfInRange(blink, &Blink::setBlinkThreshold, config.blinkThreshold);
    setIfInRange(blink, &Blink::setEyeOpennessThreshold, config.eyeOpennessThreshold);
    setIfInRange(blink, &Blink::setDiffThreshold, config.diffThreshold);
    setIfInRange(blink, &Blink::setBlinkThreshold_aux, config.blinkThresholdAux);
    setIfInRange(blink, &Blink::setDiffThreshold_aux, config.diffThresholdAux);
    setIfInRange(blink, &Blink::setEyeOcclusionThreshold, config.eyeOcclusionThreshold);
    setIfInRange(mouthOpen, &MouthOpen::setMouthOpenThreshold, config.mouthOpenThreshold,
                 kMaxMouthRatio);
    setIfInRange(mouthOpen, &MouthOpen::setDiffThreshold, config.mouthDiffThreshold,
                 kMaxMouthRatio);
    setIfInRange(headShake, &HeadShake::setYawAngleThreshold, config.yawAngleThreshold);
    setIfInRange(basalt, &Basalt::setStabilityThreshold, config.stabilityThreshold);
    if (config.maxOccludedPoints >= kFewestOccludedPoints &&
        config.maxOccludedPoints <= kMostOccludedPoints) {
        maxOccludedPoints_ = config.maxOccludedPoints;
    }
}

bool KFaceImpl::loadNets() {
    ModelLoader loader(model_);
    return mtcnn_.load(loader) && analysers_.basalt.load(loader) && analysers_.blink.load(loader) &&
           analysers_.prism.load(loader);
}

bool KFaceImpl::makeWorkFrame(const Image& image) {
    const int width = image.roi.x2;
    const int height = image.roi.y2;
    if (image.pixels().empty() || width < 1 || height < 1) {
        return false;
    }
    workPixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    workFrame_ = {workPixels_.data(), width, height, ImageFormat::BGR, image.roi, 0};
    return kfaceImageProcess(image.picture(), {0, 0, image.width, image.height},
                             {workPixels_.data(), width, height, ImageFormat::BGR}, image.rotation);
}

void KFaceImpl::updateFaces() {
    const bool searches =
        faces_.empty() || frameCounter_ % std::max(config_.detectInterval, 1) == 0;
    trackKnownFaces();
    if (searches) {
        addNewFaces();
    }
    std::erase_if(faces_, [this](const FaceImpl& face) {
        return !std::ranges::all_of(face.getFaceInfo().landmarks,
                                    [this](Point point) { return in(point, workFrame_.roi); });
    });
}

void KFaceImpl::trackKnownFaces() {
    for (const FaceImpl& known : std::exchange(faces_, {})) {
        const FaceInfo& info = known.getFaceInfo();
        if (Bbox box; mtcnn_.track(workFrame_, info.landmarks, box)) {
            faces_.emplace_back(workFrame_, info.id, std::move(box), analysers_);
        }
    }
}

void KFaceImpl::addNewFaces() {
    const auto hasRoom = [this] { return std::ssize(faces_) < config_.maxFaceNum; };
    if (!hasRoom()) {
        return;
    }
    for (Bbox& candidate : mtcnn_.detect(workFrame_)) {
        FaceImpl face(workFrame_, faceCounter_ + 1, std::move(candidate), analysers_);
        const auto isSameFace = [&face](const FaceImpl& known) {
            return iou(face.getFaceInfo().rect, known.getFaceInfo().rect, IouMode::Min) >
                   kSameFaceOverlap;
        };
        if (hasRoom() && std::ranges::none_of(faces_, isSameFace)) {
            faces_.push_back(std::move(face));
            ++faceCounter_;
        }
    }
}

void KFaceImpl::analyseFirstFace() {
    FaceImpl& face = faces_.front();
    face.calcBlink();
    face.calcMouthOpen();
    face.calcHeadShake();
    face.calcColorMeans();

    FaceInfo& info = face.info();
    smoother_.addValues(info.pitch, info.yaw);
    info.pitch = smoother_.getSmoothedPitch();
    info.yaw = smoother_.getSmoothedYaw();
    withdrawBlinkIfCovered(info);
}

void KFaceImpl::withdrawBlinkIfCovered(FaceInfo& info) {
    info.faceOccluded = static_cast<float>(info.occludedCount) > maxOccludedPoints_;
    info.blinkSkipped = info.faceOccluded || info.eyeOccluded;
    if (info.blinkSkipped) {
        info.eyeBlink = false;
        analysers_.blink.reset();
    }
}

void KFaceImpl::resetDetectors() {
    analysers_.blink.reset();
    analysers_.mouthOpen.reset();
    analysers_.headShake.reset();
    smoother_.reset();
}

std::vector<Face> KFaceImpl::reportedFaces() {
    std::vector<Face> reported;
    for (FaceImpl& face : faces_) {
        if (reported.empty() || face.getFaceInfo().confidence >= minConfidence_) {
            reported.emplace_back(face);
        }
    }
    return reported;
}

} // namespace kface
