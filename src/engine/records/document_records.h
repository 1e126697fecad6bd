#pragma once

#include "engine/records/codes.h"
#include "engine/records/frame.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestova {

/// x and y of the top-left, top-right, bottom-right and bottom-left corners.
using LYQuad = std::array<float, 8>;

struct LYFRect {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

/// Values of `LYDocConfig::subType`.
inline constexpr std::string_view kSubTypeDocImage = "docimage";
inline constexpr std::string_view kSubTypeFlashImage = "flashimage";
inline constexpr std::string_view kSubTypeAngleImage = "angleimage";

/// Any other value processes nothing.
enum class LYCaptureMode : std::int32_t {
    /// Looks for the document's edges along the region's outline.
    SimpleScan = 1,
    /// Both follow the card with the net; they differ only on the screen.
    Tracking = 2,
    FramedTracking = 3,
};

/// The document engine's settings, named after the server's keys. `faceroi` and `documentsPath`
/// are carried but not read. Ranges exclude their ends.
struct LYDocConfig {
    static constexpr std::int32_t kFaceUnchecked = -1;

    std::string docType;
    std::int32_t pageNo = 0;
    std::string subType;
    LYCaptureMode captureMode = LYCaptureMode::SimpleScan;
    /// The score from which an edge counts as found.
    float boundaryThreshold = 0;
    /// Above 100 the edge scan is skipped.
    float faceThreshold = 30;
    /// Half the width of the strip searched around each edge; below 1 no edge is found.
    std::int32_t thickness = 0;
    /// The region of interest, in fractions of the upright frame.
    LYQuad corners{};
    /// Milliseconds that the flash path waits for a good light spot.
    std::int32_t flash = 500;
    LYFRect faceroi;
    /// Milliseconds of good frames, or of flash, before the capture finishes.
    std::int32_t stackTime = 1000;
    /// 1 when the card must show a portrait, 0 when it must not.
    std::int32_t checkFace = kFaceUnchecked;
    float blurMin = 0.1F;
    float reflectionMin = 0;
    float occlusionMin = 0;
    float shadowMin = 0;
    float integrityMin = 0;
    float distanceMax = 0.4F;
    float distanceMin = 0.15F;
    float pitchMax = 0.2F;
    float pitchMin = -0.2F;
    float yawMax = 0.2F;
    float yawMin = -0.2F;
    /// The range of the share of glaring pixels that ends the flash path's wait.
    float lightSpot = 0.5F;
    float lightSpotMin = 0.1F;
    std::string documentsPath;
};

/// What was measured on one frame.
struct LYDocAttr {
    std::string docType;
    std::string subType;
    std::int32_t page = 0;
    float topLineScore = 0;
    float rightLineScore = 0;
    float bottomLineScore = 0;
    float leftLineScore = 0;
    float faceScore = 0;
    /// High when sharp.
    float blur = 0;
    float reflection = 0;
    float occlusion = 0;
    float shadow = 0;
    float integrity = 0;
    /// Falls as the card comes nearer.
    float distance = 0;
    float pitch = 0;
    float yaw = 0;
    /// In degrees.
    float roll = 0;
};

enum class LYDocMessage : std::int32_t {
    NoDocument = 0,
    TooFar = 1,
    TooNear = 2,
    Incomplete = 3,
    BadAngle = 4,
    Shadow = 5,
    Occluded = 6,
    Reflection = 7,
    Blurred = 8,
    Passed = 9,
    /// The portrait is there, or missing, against `LYDocConfig::checkFace`.
    WrongSide = 10,
};

/// What the screen shows for one frame.
struct LYDocState {
    bool hasDoc = false;
    bool hasFace = false;
    /// The edges that the simple scan found.
    bool top = false;
    bool right = false;
    bool bottom = false;
    bool left = false;
    bool spot = false;
    /// The card's corners, in fractions of the upright frame.
    LYQuad points{};
    LYDocMessage messageCode = LYDocMessage::NoDocument;
};

/// The captured document. On the flash path the frame shares the pixels that the caller passed in.
struct LYDocInfo {
    LYFrame frame;
    LYDocAttr attr;
};

/// Called on the thread of the entry that causes them. A null slot is skipped.
struct LynraDocCallback {
    /// Once per capture; the tracking path repeats it for as long as it is fed good frames.
    void (*handleFinish)(void* context, LYResultCode result, const LYDocInfo& document) = nullptr;
    /// Once per frame, except on the flash path.
    void (*handleUpdate)(void* context, const LYDocState& state, const LYDocAttr& attr) = nullptr;
    LYEventHandler handleEvent = nullptr;
};

} // namespace kestova
