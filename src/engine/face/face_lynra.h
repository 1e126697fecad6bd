#pragma once

#include "engine/face/face_meter.h"
#include "engine/face/frame_caches.h"
#include "engine/face/liveness_actions.h"
#include "engine/face/log_accumulator.h"
#include "engine/face/sensor_log.h"
#include "engine/model/bytes.h"
#include "engine/records/face_records.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestova {

/// The face engine: judges each frame, leads through the liveness actions, keeps the best frames
/// and reports the finished capture. engine/lynra.h gives the contract of its operations.
class CFaceLynra {
public:
    explicit CFaceLynra(std::unique_ptr<FaceMeter> meter = std::make_unique<KFaceMeter>());

    bool init(ByteView modelFile);
    /// Methods and collections add to those of an earlier call.
    void config(const LynraCallback* callbacks, void* context, const LYConfig& config);
    bool process_image(const LYFrame& frame);
    void reset();

private:
    /// What the configuration asks for.
    struct Wishes {
        bool blink = false;
        bool prism = false;
        bool nano = false;
        bool eyeClose = false;
        bool far = false;
        bool near = false;
        /// Every entry of `data_collection`, known or not.
        std::vector<std::string> collectionKeys;
    };

    /// What a reset forgets, besides frames and logs.
    struct Capture {
        std::optional<std::int64_t> startTime;
        /// A face has been seen.
        bool started = false;
        bool finished = false;
        /// Survives the loss of the face.
        bool blinkPassed = false;
        int faceLostCount = 0;
        LYScaleHint scaleHint = LYScaleHint::None;
    };

    /// Where the liveness actions stand.
    struct Sequence {
        /// Clearing this makes the next good frame start again from the first action.
        bool started = false;
        std::size_t index = 0;
        std::optional<std::size_t> lastStarted;
        bool actionInProgress = false;
        /// The kind of the action that started last, also after it has completed.
        ActionKind running = ActionKind::Unknown;
        /// The pose at the start, which head moves are measured from.
        float p0 = 0;
        float y0 = 0;
        std::vector<std::string> colors;
        std::size_t colorIndex = 0;
        /// The running Scale action's settings, and whether its range has been fixed.
        float middleIod = 0;
        float marginIod = 0;
        bool scaleTargetSet = false;
    };

    // face_lynra.cpp: one frame from start to finish.
    FaceMeasurement measure(const LYFrame& frame);
    bool stackTimeElapsed() const;
    void cacheExtraFrames(const LYFrame& frame, const FaceMeasurement& face,
                          const LYFaceState& state);
    void cacheBestFrame(const LYFrame& frame, const LYFaceAttr& attr);
    void cacheAlignedCrop();
    void clearExtraFrames();
    void logAttributes(const LYFaceAttr& attr, LYFaceMessage message);
    bool canFinish(const LYFaceState& state, bool timeElapsed) const;
    void finish();
    std::vector<LYFaceInfo> collectFrames();
    void report(const LYFaceState& state, const LYFaceAttr& attr) const;
    void send(LYEventCode code, const std::string& text) const;
    bool hasActions() const { return !config_.liveness_action_combination.empty(); }

    // face_lynra_state.cpp: the frame's message.
    LYFaceState update_state(const LYFaceAttr& attr, float iod, float progress, bool timeElapsed);
    LYFaceState judge(const LYFaceAttr& attr, float iod) const;
    void seekGoodFrame(const LYFaceAttr& attr, bool timeElapsed, LYFaceState& state);
    void continueCapture(const LYFaceAttr& attr, bool timeElapsed, LYFaceState& state);
    void loseFaceWhileSeeking();
    void loseFaceWhileCapturing();
    void resetIodRange() { iodRange_ = {config_.min_iod, config_.max_iod}; }

    // face_lynra_actions.cpp: the liveness actions.
    void handleActionList(const LYFaceAttr& attr, LYFaceState& state);
    void startSequence(const LYFaceAttr& attr);
    void initActionState(const LYLiveness_action& action);
    bool stepAction(const LYLiveness_action& action, const LYFaceAttr& attr, LYFaceState& state);
    bool stepHeadMove(const LYLiveness_action& action, LYFaceAttr attr, LYFaceState& state) const;
    bool stepColorFlash(LYFaceState& state);
    LYFaceMessage completeAction();
    bool needsScaleTarget() const;
    void setScaleTarget(float iod, LYFaceState& state);

    std::unique_ptr<FaceMeter> meter_;
    const LynraCallback* callbacks_ = nullptr;
    void* context_ = nullptr;
    LYConfig config_;
    Wishes wishes_;

    Capture capture_;
    Sequence sequence_;
    /// The acceptable eye distance; a Scale action narrows it.
    std::pair<float, float> iodRange_;

    BestFrame best_;
    LYFaceInfo alignedCrop_;
    EyeCloseFrame eyeClose_;
    DistanceFrame far_{DistanceFrame::Extreme::Far};
    DistanceFrame near_{DistanceFrame::Extreme::Near};
    SensorLog sensorLog_;
    LogAccumulator log_;
};

} // namespace kestova
