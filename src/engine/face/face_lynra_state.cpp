#include "engine/face/face_lynra.h"
#include "engine/face/face_meter.h"
#include "engine/support/numbers.h"

#include <algorithm>

namespace kestova {
namespace {

using enum LYFaceMessage;

constexpr float kMaxBrightness = 1000;
constexpr float kMaxIntegrity = 1.1F;
/// The best frame survives this many frames without a face, in a row or not.
constexpr int kToleratedLosses = 2;
constexpr const char* kActionResetText = "0";

/// Without a `pose_light`, a face is lit well when the whites or the glints of its open eyes, which
/// are as bright on every skin, reach the first level, or when its brightest spot reaches the
/// second, which dark glasses or the shadow of the brows leave to fair skin. Well lit, every
/// frontal face of the trials reaches one or the other, whatever its skin, wall or clothes; with
/// two stops less light, their eyes reach 0.44 at most and their brightest spots 0.53.
constexpr float kLeastEyeLight = 0.45F;
constexpr float kLeastSkinLight = 0.57F;

/// A face's brightness says as much about its skin as about the light, so unless the server asks
/// for a brightness the light is read in the eyes and the highlights. Shut eyes show no whites:
/// they are told to open first, and the light is judged once they have.
LYRange lightRange(const LYConfig& config, const LYFaceAttr& attr) {
    if (config.pose_light) {
        return value_in_range({*config.pose_light, kMaxBrightness}, attr.brightness);
    }
    const bool eyesShut = !attr.eye_open && !attr.eyes_unknown;
    const bool lit = attr.skin_light >= kLeastSkinLight || attr.eye_light >= kLeastEyeLight;
    return lit || eyesShut ? LYRange::Inside : LYRange::Below;
}

/// The eye distance of a frontal face over the height of its landmarks, from the brows to the chin.
constexpr float kIodPerFaceHeight = 0.46F;

/// The eye distance that the face would show facing the camera. A turned face is judged on it so
/// that it hears about its turn rather than being sent forward. Beyond the yaw limit the eyes'
/// distance says too little even so, and the face's height gives it as well: a profile as near as
/// a frontal face of that height is told to move back.
float judgedIod(float iod, const LYFaceAttr& attr, LYRange yaw) {
    const float facing = facingIod(iod, attr.yaw);
    return yaw == LYRange::Inside ? facing : std::max(facing, kIodPerFaceHeight * attr.face_height);
}

/// A small eye distance means a far face.
LYFaceDistance toDistance(LYRange iod) {
    return LYFaceDistance{-static_cast<std::int32_t>(iod)};
}

/// What the user should mend first. A face turned beyond the yaw limit is never sent closer: a
/// profile stands shorter than the same face facing the camera, and its landmarks may lie on the
/// ear or the cheek, so that it can look far at any distance. It hears about its turn, and about
/// its distance once it faces the camera.
std::optional<LYFaceMessage> firstComplaint(const LYFaceState& state) {
    if (state.distance == LYFaceDistance::TooFar && state.yaw_state == LYRange::Inside) {
        return TooFar;
    }
    if (state.distance == LYFaceDistance::TooNear) {
        return TooNear;
    }
    if (!state.face_in_center) {
        return NotInside;
    }
    if (state.pitch_state != LYRange::Inside) {
        return BadPitch;
    }
    if (state.yaw_state != LYRange::Inside) {
        return BadYaw;
    }
    if (state.brightness == LYRange::Below) {
        return TooDark;
    }
    if (!state.good_quality) {
        return LowQuality;
    }
    if (!state.eye_open) {
        return EyesClosed;
    }
    if (state.occluded) {
        return NoFace;
    }
    return std::nullopt;
}

} // namespace

LYFaceState CFaceLynra::update_state(const LYFaceAttr& attr, float iod, float progress,
                                     bool timeElapsed) {
    LYFaceState state = judge(attr, iod);
    const bool actionPending = hasActions() && !sequence_.actionInProgress;
    if (best_.empty() || actionPending) {
        seekGoodFrame(attr, timeElapsed, state);
    } else {
        continueCapture(attr, timeElapsed, state);
    }
    state.progress = progress;
    state.iod_ui = capture_.scaleHint;
    return state;
}

LYFaceState CFaceLynra::judge(const LYFaceAttr& attr, float iod) const {
    const LYRange yaw = value_in_range({config_.pose_yawMin, config_.pose_yaw}, attr.yaw);
    return {
        .message = NoFace,
        .has_face = attr.has_face,
        .brightness = lightRange(config_, attr),
        .distance = toDistance(value_in_range(iodRange_, judgedIod(iod, attr, yaw))),
        .face_in_center = value_in_range({config_.pose_integrity, kMaxIntegrity}, attr.integrity) ==
                          LYRange::Inside,
        .good_quality = attr.quality > config_.quality_min_quality,
        .pitch_state = value_in_range({config_.pose_pitchMin, config_.pose_pitch}, attr.pitch),
        .yaw_state = yaw,
        // Eyes that the eye net could not judge are not taken for shut; like covered ones, they
        // make a frame that cannot be used.
        .eye_open = attr.eye_open || attr.eyes_unknown,
        .eye_blink = attr.eye_blink,
        .occluded = attr.occluded || attr.eyes_unknown,
    };
}

// Before there is a best frame, and between two actions, a frame must pass every test.
void CFaceLynra::seekGoodFrame(const LYFaceAttr& attr, bool timeElapsed, LYFaceState& state) {
    if (!attr.has_face) {
        return loseFaceWhileSeeking();
    }
    capture_.started = true;

    if (const std::optional<LYFaceMessage> complaint = firstComplaint(state)) {
        state.message = *complaint;
    } else if (hasActions()) {
        handleActionList(attr, state);
    } else {
        const bool blinked = attr.eye_blink || (capture_.blinkPassed && timeElapsed);
        state.message = wishes_.blink && !blinked ? Blink : Passed;
    }
}

// With a best frame in hand the tests rest, so that the user can blink or turn.
void CFaceLynra::continueCapture(const LYFaceAttr& attr, bool timeElapsed, LYFaceState& state) {
    if (!attr.has_face) {
        loseFaceWhileCapturing();
    }

    if (!hasActions()) {
        capture_.blinkPassed |= wishes_.blink && attr.eye_blink;
        if (wishes_.blink && !capture_.blinkPassed) {
            state.message = Blink;
        } else {
            state.message = timeElapsed ? Passed : HoldStill;
        }
    } else if (attr.has_face) {
        handleActionList(attr, state);
    } else {
        sequence_.started = false;
    }
}

void CFaceLynra::loseFaceWhileSeeking() {
    clearExtraFrames();
    resetIodRange();
    if (sequence_.running == ActionKind::Scale) {
        send(LYEventCode::ActionReset, kActionResetText);
        sequence_.scaleTargetSet = false;
    }
    if (capture_.started) {
        ++capture_.faceLostCount;
        capture_.scaleHint = LYScaleHint::None;
        sequence_.started = false;
    }
}

void CFaceLynra::loseFaceWhileCapturing() {
    if (capture_.faceLostCount++ < kToleratedLosses) {
        return;
    }
    capture_.faceLostCount = 0;
    capture_.scaleHint = LYScaleHint::None;
    best_.clear();
    if (sequence_.running == ActionKind::ColorFlash) {
        sequence_.colorIndex = 0;
        send(LYEventCode::ActionReset, kActionResetText);
    }
}

} // namespace kestova
