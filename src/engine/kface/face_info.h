#pragma once

#include "engine/kface/geometry.h"

#include <vector>

namespace kface {

/// One face of one frame, in the upright frame's pixels. The liveness fields and the colour means
/// are filled for a frame's first face only.
struct FaceInfo {
    /// Kept while the face is tracked.
    int id = 0;
    Rect rect;
    Points landmarks;
    /// Per landmark: 1 visible, 0 occluded.
    std::vector<float> visibility;
    int occludedCount = 0;
    /// The landmarks' mean movement since the last frame, over the diagonal of their box.
    float stability = 0;
    float confidence = 0;
    /// In units of pi. The nose toward the picture's right raises yaw; downward raises pitch.
    float roll = 0;
    float yaw = 0;
    float pitch = 0;
    /// Both hold the blurness.
    float gaussian = 0;
    float motion = 0;
    float integrity = 0;
    float brightness = 0;
    /// The brightest level about the eyes, 0 to 1: how well the face is lit, whatever the skin.
    float eyeLight = 0;
    /// The brightest spot of the face, 0 to 1.
    float skinLight = 0;
    float iodRatio = 0;

    bool faceOccluded = false;
    /// The blink result was withdrawn because the face or an eye is covered.
    bool blinkSkipped = false;
    bool eyeBlink = false;
    bool eyeOpen = false;
    /// An eye lay outside the frame or the eye net failed: `eyeOpen` says nothing of the eyes.
    bool eyesUnknown = false;
    float leftEyeOpenScore = 0;
    float rightEyeOpenScore = 0;
    float leftEyeOccProb = 0;
    float rightEyeOccProb = 0;
    bool eyeOccluded = false;
    /// The same from the landmarks, without the eye net.
    bool auxBlink = false;
    float leftEyeOpenScoreAux = 0;
    float rightEyeOpenScoreAux = 0;

    bool mouthMotion = false;
    bool mouthOpen = false;
    float mouthOpenScore = 0;
    bool yawOutOfRange = false;
    bool headShake = false;

    /// Of the aligned face, 0 to 1.
    float blueMean = 0;
    float greenRedMean = 0;
};

} // namespace kface
