#pragma once

#include "face/tasks/multiaction/multi_action.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/threads/timer.h"

#include <atomic>
#include <optional>
#include <vector>

namespace kestova {

/// The last action of a successful capture. It adds the engine's frames to the movie and, if the
/// engine asks for it, one frame for which a camera parameter was driven to an extreme.
class FinishAction : public MultiAction {
public:
    /// One parameter of the camera at one of its ends.
    struct CameraChange {
        /// The frame's name in the movie.
        QString cameraSequence;
        /// Null for the exposure bias.
        float WhiteBalanceGains::*gain = nullptr;
        float value = 0;
    };

    using MultiAction::MultiAction;

    /// The changes that lead away from where the camera is; both for a value in the very middle.
    static std::vector<CameraChange> setupActions(float bias, WhiteBalanceGains gains,
                                                  float maxGain);

    /// The completion runs once, on any thread, unless the action is reset first. A camera that
    /// refuses the change or falls silent only costs that frame, which is listed as an error.
    void handleFinish(const std::vector<LynraFaceFrame>& frames, const QVariantMap& withExtInfo,
                      Work completionHandler) override;
    void cameraControllerCaptureOutput(const CameraFrame& frame) override;
    void reset() override;

private:
    enum class Phase { Idle, Changing, AwaitingFrame, Over };

    void addLynraReturnFrames(const std::vector<LynraFaceFrame>& frames);
    QVariantMap getMetaExif() const { return metaExif_.get().value_or(QVariantMap()); }
    void readCameraServiceDefaultValue();
    void doModifyCameraParams();
    bool apply(const CameraChange& change, Work inEffect);
    /// False when the phase was not `from`: another thread has got there first.
    bool advance(Phase from, Phase to);
    void giveUpChange();
    void restoreAndComplete();
    void resetDefaultCameraServiceValue(Work completion);
    void complete();

    // Written before the phase leaves Idle, and only read afterwards.
    WhiteBalanceGains whiteBalanceGains_;
    float defaultExposureTarget_ = 0;
    std::optional<CameraChange> change_;

    std::atomic<Phase> phase_ = Phase::Idle;
    Guarded<Work> completeHandler_;
    /// That of the first camera frame that the action has seen.
    Guarded<std::optional<QVariantMap>> metaExif_;
    Timer patience_;
};

} // namespace kestova
