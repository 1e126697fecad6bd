#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestova {

/// Methods in `LYConfig::liveness_combination`.
inline constexpr std::string_view kLivenessNone = "NoLiveness";
inline constexpr std::string_view kLivenessPrism = "PrismLiveness";
inline constexpr std::string_view kLivenessQuillBlink = "QuillBlinkLiveness";
inline constexpr std::string_view kLivenessKfaceBlink = "kfaceBlinkLiveness";

/// Labels of collected frames. "Nano" is asked for in `LYConfig::collection`, the last three in
/// `LYConfig::data_collection`.
inline constexpr std::string_view kCollectionPanoKey = "Pano";
inline constexpr std::string_view kCollectionNanoKey = "Nano";
inline constexpr std::string_view kCollectionEyeCloseKey = "eye_close";
inline constexpr std::string_view kCollectionFarKey = "far";
inline constexpr std::string_view kCollectionNearKey = "near";

/// Names of liveness actions. `kLivenessQuillBlink` also names a blink.
inline constexpr std::string_view kActionBlink = "Blink";
inline constexpr std::string_view kActionHeadMove = "HeadMove";
inline constexpr std::string_view kActionMouthOpen = "MouthOpen";
inline constexpr std::string_view kActionGlimra = "Glimra";
inline constexpr std::string_view kActionQuillGlimra = "QuillGlimraLiveness";
inline constexpr std::string_view kActionScale = "Scale";

/// In an action's `collection`: keep a sensor line for each of its frames.
inline constexpr std::string_view kActionCollectsSensor = "sensor";

/// One liveness action. Angles are in units of pi.
struct LYLiveness_action {
    /// The server's number. Events carry the position in the list instead.
    std::int32_t index = 0;
    std::string name;
    std::vector<std::string> collection;
    /// The changes of yaw and of pitch that complete a head move.
    float headMove_left = 0.15F;
    float headMove_right = -0.15F;
    float headMove_down = 0.13F;
    float headMove_up = -0.13F;
    /// A position on a clock face, 0 to 10.
    std::int32_t headMove_orientation = 0;
    float mouthOpen_open = 0.2F;
    float mouthOpen_diff = 0.4F;
    /// Scale: a face whose eye-distance ratio is at least this must move away, any other closer.
    float middle_iod = 0.28F;
    /// Scale: by how much the ratio must change.
    float margin_iod = 0.02F;
    /// Glimra: colour codes, separated by commas.
    std::string color_seq;
};

/// The face engine's settings, named after the server's keys. `pose_rectwidth`, `pose_gaussian`,
/// `pose_motion`, `eye_openness` and `ui_type` are carried but not read.
struct LYConfig {
    /// The lowest brightness of the face, 0 to 1. Without it the engine judges the light rather
    /// than the skin: it asks for a lit scene, and for a face that is not in deep shadow.
    std::optional<float> pose_light;
    float pose_rectwidth = 0.25F;
    /// The least share of the face that must be in the picture.
    float pose_integrity = 0.9F;
    float pose_pitchMin = -0.2F;
    float pose_pitch = 0.2F;
    float pose_yawMin = -0.2F;
    float pose_yaw = 0.2F;
    float pose_gaussian = 0.15F;
    float pose_motion = 0;
    /// The quality must be above this.
    float quality_min_quality = 20;
    /// The range of the eye distance over the frame's width.
    float min_iod = 0.18F;
    float max_iod = 0.45F;
    /// Seconds that a capture without actions runs before it may finish.
    float stack_time = 2;
    /// An eye whose open score is below this is closed.
    float blink_openness = 0.2F;
    float eye_openness = 0.2F;
    float diff_threshold = 0.5F;
    float blink_openness_threshold_aux = 0.05F;
    float blink_diff_threshold_aux = 0.15F;
    float quality_stability_threshold = 0.01F;
    float eye_occlusion_score_threshold = 0.5F;
    float pts_occ_num_threshold = 10;
    /// In (0, 1] a second face of at least this confidence counts, and two faces count as none.
    float face_confidence_threshold = -1;
    /// Methods joined with '#'.
    std::string liveness_combination{kLivenessNone};
    /// Labels joined with '#'.
    std::string collection;
    /// An anti-spoof score above this fails the capture.
    float prism_liveness_threshold = 0.5F;
    std::vector<LYLiveness_action> liveness_action_combination;
    std::int32_t ui_type = 0;
    /// Further frames to collect. Those not delivered are listed under "frameType" at the finish.
    std::vector<std::string> data_collection;
};

} // namespace kestova
