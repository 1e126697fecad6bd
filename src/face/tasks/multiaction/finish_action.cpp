/*
 * Adds the engine's frames to the movie and, on request, drives one camera parameter to an
 * extreme, records a frame taken under it and puts the camera back before reporting completion.
 * The phase goes from Changing to AwaitingFrame when the camera confirms the change, and to Over
 * when a frame or the timer claims it. The claim is a compare-and-exchange, so only one side
 * settles the outcome and restores the camera. Without a request, completion follows at once.
 */
#include "face/tasks/multiaction/finish_action.h"

#include "engine/records/face_config.h"
#include "engine_service/service_utility.h"
#include "platform/runtime/literals.h"

#include <QRandomGenerator>

namespace kestova {
namespace {

/// Among the finish's frame types, this asks for a frame with a changed camera parameter.
constexpr QLatin1StringView kCameraParamsFrameType{"camera_params"};

/// In EV, either way.
constexpr float kExtremeBias = 2;
constexpr float kMinGain = 1;
/// For the changed frame, and again for the camera's return.
constexpr auto kCameraPatience = 2s;

/// These two are stills of the upload, and no part of the movie.
bool isStill(const LynraFaceFrame& frame) {
    const std::string type = frame.attr.type.toStdString();
    return type == kCollectionPanoKey || type == kCollectionNanoKey;
}

} // namespace

std::vector<FinishAction::CameraChange> FinishAction::setupActions(float bias,
                                                                   WhiteBalanceGains gains,
                                                                   float maxGain) {
    std::vector<CameraChange> changes;
    const auto offer = [&](float current, const CameraChange& lower, const CameraChange& raise) {
        // The comparisons below are negated so that a value in the very middle offers both ends.
        // For the exposure bias the ends are -2 and 2 and the middle is 0: a bias of 0.5 offers
        // only -2, and a bias of 0 offers both. No value leaves a parameter without an offer.
        const float middle = (lower.value + raise.value) / 2;
        if (!(current < middle)) {
            changes.push_back(lower);
        }
        if (!(current > middle)) {
            changes.push_back(raise);
        }
    };
    const auto offerGain = [&](char16_t channel, float WhiteBalanceGains::*gain) {
        const QString name = u"camera_param_%1_gains_"_s.arg(QChar(channel));
        // For the red channel this gives camera_param_r_gains_min and camera_param_r_gains_max.
        offer(gains.*gain, {name + "min"_L1, gain, kMinGain}, {name + "max"_L1, gain, maxGain});
    };
    offer(bias, {u"camera_param_min_exposure"_s, nullptr, -kExtremeBias},
          {u"camera_param_max_exposure"_s, nullptr, kExtremeBias});
    offerGain(u'r', &WhiteBalanceGains::redGain);
    offerGain(u'g', &WhiteBalanceGains::greenGain);
    offerGain(u'b', &WhiteBalanceGains::blueGain);
    return changes;
}

void FinishAction::handleFinish(const std::vector<LynraFaceFrame>& frames,
                                const QVariantMap& withExtInfo, Work completionHandler) {
    completeHandler_.set(std::move(completionHandler));
    addLynraReturnFrames(frames);
    // Must come before any change, as these are the values to which the camera is returned.
    readCameraServiceDefaultValue();
    if (withExtInfo.value(kFrameTypeKey).toString().contains(kCameraParamsFrameType)) {
        doModifyCameraParams();
    } else {
        complete();
    }
}

void FinishAction::addLynraReturnFrames(const std::vector<LynraFaceFrame>& frames) {
    for (const LynraFaceFrame& frame : frames) {
        if (!isStill(frame)) {
            // All of these frames share the metadata of the first camera frame seen, or an empty
            // map if none has come yet.
            record(frame.image, getMetaExif(), frame.attr.type);
        }
    }
}

void FinishAction::readCameraServiceDefaultValue() {
    if (const auto& device = cameraService()->device()) {
        defaultExposureTarget_ = device->exposureTargetBias();
        whiteBalanceGains_ = device->deviceWhiteBalanceGains();
    }
}

void FinishAction::doModifyCameraParams() {
    const auto& device = cameraService()->device();
    const auto changes = setupActions(defaultExposureTarget_, whiteBalanceGains_,
                                      device ? device->maxWhiteBalanceGain() : kMinGain);
    // Four parameters offer one or two changes each, so the list holds four to eight entries and
    // the modulus is never zero.
    change_ = changes[QRandomGenerator::system()->generate() % changes.size()];

    // Set after the change is stored, so that a thread which sees the phase also sees the change,
    // and before the timer and the camera are started, whose callbacks do nothing unless they find
    // the phase they expect.
    phase_ = Phase::Changing;
    patience_.start(kCameraPatience, weakly(this, [this] { giveUpChange(); }));
    if (!apply(*change_,
               weakly(this, [this] { advance(Phase::Changing, Phase::AwaitingFrame); }))) {
        // A refusal is settled here without waiting for the timer. Should the timer come first,
        // this call finds the phase Over and does nothing.
        giveUpChange();
    }
}

bool FinishAction::apply(const CameraChange& change, Work inEffect) {
    if (!change.gain) {
        return cameraService()->setExposureModeContinuousAutoWithBias(change.value,
                                                                      std::move(inEffect));
    }
    // The other two channels keep the gains read at the start, so only one is driven.
    WhiteBalanceGains gains = whiteBalanceGains_;
    gains.*change.gain = change.value;
    return cameraService()->setWhiteBalanceGains(gains, std::move(inEffect));
}

bool FinishAction::advance(Phase from, Phase to) {
    // The strong form does not fail spuriously, which matters because callers do not retry: they
    // take a failure to mean that the phase has moved on.
    return phase_.compare_exchange_strong(from, to);
}

void FinishAction::cameraControllerCaptureOutput(const CameraFrame& frame) {
    // The first frame is the one that ended the capture: it is older than any change.
    if (!metaExif_.get()) {
        metaExif_.set(extractFrameMetadata(frame));
    } else if (advance(Phase::AwaitingFrame, Phase::Over)) {
        record(frame.image, extractFrameMetadata(frame), change_->cameraSequence);
        restoreAndComplete();
    }
}

void FinishAction::giveUpChange() {
    // The timer may fire before or after the camera has confirmed the change. The phase only moves
    // forward, so trying the two in this order misses neither.
    if (advance(Phase::Changing, Phase::Over) || advance(Phase::AwaitingFrame, Phase::Over)) {
        videoWriter().addErrorSequence(change_->cameraSequence);
        restoreAndComplete();
    }
}

void FinishAction::restoreAndComplete() {
    const Work done = weakly(this, [this] { complete(); });
    // Guards the camera's return as well: if the camera never reports it, the timer completes the
    // action.
    patience_.start(kCameraPatience, done);
    resetDefaultCameraServiceValue(done);
}

void FinishAction::resetDefaultCameraServiceValue(Work completion) {
    const auto& camera = cameraService();
    // The bias is put back only if it was the parameter changed, whereas the gains are set again
    // in either case.
    if (change_ && !change_->gain) {
        camera->setExposureModeContinuousAutoWithBias(defaultExposureTarget_, {});
    }
    // Setting the gains locks the white balance, and the action may be gone when they are in
    // effect.
    const Work unlock = [camera, completion = std::move(completion)] {
        camera->unlockWhiteBalanceAndExposure();
        if (completion) {
            completion();
        }
    };
    // A refused call is followed by the unlock directly, or the camera would stay locked and the
    // completion would wait for the timer.
    if (!camera->setWhiteBalanceGains(whiteBalanceGains_, unlock)) {
        unlock();
    }
}

void FinishAction::complete() {
    patience_.stop();
    // Taking the handler out leaves an empty one behind, so when both the timer and the camera get
    // here, the second finds nothing to run.
    if (const Work handler = completeHandler_.exchange({})) {
        handler();
    }
}

void FinishAction::reset() {
    // Ending the phase first keeps a late frame or timer from recording anything. The handler is
    // dropped before the camera is restored, so the capture does not go on after a reset.
    phase_ = Phase::Over;
    patience_.stop();
    completeHandler_.set({});
    resetDefaultCameraServiceValue({});
    metaExif_.set(std::nullopt);
}

} // namespace kestova
