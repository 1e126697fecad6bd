#pragma once

#include "engine/records/codes.h"
#include "engine/records/face_config.h"
#include "engine/records/frame.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kestova {

/// What was measured on one frame. Angles are in units of pi.
struct LYFaceAttr {
    bool has_face = false;
    bool eye_blink = false;
    /// The face's rectangle, in fractions of the upright frame.
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    /// 0 to 100; 0 while the face moves.
    float quality = 0;
    float yaw = 0;
    float pitch = 0;
    /// Both hold the one blur value: 0 is sharp, 1 is blurred.
    float gaussian = 0;
    float motion = 0;
    float brightness = 0;
    /// Always 0, as the server's attribute log expects.
    float distance = 0;
    /// The share of the face that is in the picture.
    float integrity = 0;
    float left_eye_blink_ratio = 0;
    float right_eye_blink_ratio = 0;
    bool eye_open = false;
    float confidence = 0;
    /// Always 0, like `distance`.
    float iodRatio = 0;
    float roll = 0;
    bool mouth_motion = false;
    float stability = 0;
    float leftEyeOpenScoreAux = 0;
    float rightEyeOpenScoreAux = 0;
    float mouthOpenScore = 0;
    /// The number of occluded landmarks.
    float pts_occ_num = 0;
    float leftEyeOccProb = 0;
    float rightEyeOccProb = 0;
    /// The aligned face's mean of green and red, and its mean of blue, 0 to 1.
    float colorWarm = 0;
    float colorCold = 0;
    /// The pitch and the yaw at which the action sequence started.
    float p0 = 0;
    float y0 = 0;
    /// The blink result was withdrawn because the face or an eye is covered.
    bool occluded = false;
    /// The label of a collected frame; otherwise empty.
    std::string kind;
    /// The brightest grey level about the eyes, 0 to 1: the light on the face, whatever the skin.
    /// Not in the attribute log.
    float eye_light = 0;
    /// The brightest spot of the face, 0 to 1: its highlights. Not in the attribute log.
    float skin_light = 0;
    /// How far the landmarks reach from the brows to the chin, over the upright frame's width, at
    /// most 1: a turn does not shrink it. Not in the attribute log.
    float face_height = 0;
    /// The eye net gave no verdict, so `eye_open` is false without the eyes being shut. Not in the
    /// attribute log.
    bool eyes_unknown = false;
};

enum class LYFaceMessage : std::int32_t {
    Passed = 0,
    /// Also a covered face, and an action that waits to start.
    NoFace = 1,
    TooFar = 2,
    TooNear = 3,
    NotInside = 4,
    BadPitch = 5,
    BadYaw = 6,
    /// Known to the screens; this engine never gives it.
    Moving = 7,
    TooDark = 8,
    LowQuality = 9,
    EyesClosed = 10,
    Blink = 11,
    HoldStill = 12,
    MoveUp = 13,
    MoveUpRight = 14,
    MoveRight = 15,
    MoveDownRight = 16,
    MoveDown = 17,
    MoveDownLeft = 18,
    MoveLeft = 19,
    MoveUpLeft = 20,
    OpenMouth = 21,
    /// Another action follows.
    ActionCompleted = 22,
};

enum class LYFaceDistance : std::int32_t { TooNear = -1, Good = 0, TooFar = 1, NotFinite = 2 };

enum class LYScaleHint : std::int32_t { None = 0, MoveAway = 1, MoveCloser = 2 };

/// What the screen shows for one frame.
struct LYFaceState {
    LYFaceMessage message = LYFaceMessage::NoFace;
    /// Always 0.
    std::int32_t staticMessage = 0;
    bool has_face = false;
    LYRange brightness = LYRange::Inside;
    LYFaceDistance distance = LYFaceDistance::Good;
    bool face_in_center = false;
    /// Always false.
    bool is_moving = false;
    bool good_quality = false;
    LYRange pitch_state = LYRange::Inside;
    LYRange yaw_state = LYRange::Inside;
    bool eye_open = false;
    bool eye_blink = false;
    float progress = 0;
    /// How far a head move has come, up to 1.
    float ballProgress = 0;
    bool occluded = false;
    LYScaleHint iod_ui = LYScaleHint::None;
    /// The running head move's position on a clock face.
    std::int32_t ballOrientation = 0;
};

/// A collected frame. It owns its pixels; `attr.kind` is its label.
struct LYFaceInfo {
    LYFrame frame;
    LYFaceAttr attr;
};

/// Further results of a capture, under the keys below.
using LYFinishInfo = std::map<std::string, std::string>;

inline constexpr std::string_view kFinishQualityKey = "quality";
inline constexpr std::string_view kFinishFrameTypeKey = "frameType";
inline constexpr std::string_view kFinishPrismKey = "prism";
/// Follows the name of an action that collected sensor lines.
inline constexpr std::string_view kFinishSensorSuffix = "_sensor";

/// Called on the thread of the entry that causes them. A null slot is skipped.
struct LynraCallback {
    /// Once per capture.
    void (*handleFinished)(void* context, LYResultCode result,
                           const std::vector<LYFaceInfo>& frames,
                           const LYFinishInfo& info) = nullptr;
    /// Once per frame; twice on the frame that fixes a Scale target.
    void (*handleFaceStateUpdated)(void* context, const LYFaceState& state,
                                   const LYFaceAttr& attr) = nullptr;
    LYEventHandler handleEventTriggered = nullptr;
};

} // namespace kestova
