#pragma once

namespace kface {

/// The face library's settings. A threshold outside its range is ignored, and its owner keeps the
/// value that it has.
struct Config {
    static constexpr float kUnset = -1;

    /// The smallest face to find, as a share of the frame's shorter side.
    float minFaceRatio = 0.4F;
    int maxFaceNum = 1;
    /// While faces are known, new ones are looked for every this many frames.
    int detectInterval = 30;
    /// The frames' rotation. A change reloads the nets.
    int angle = -1;

    /// 0 to 1.
    float blinkThreshold = kUnset;
    float eyeOpennessThreshold = kUnset;
    float diffThreshold = kUnset;
    float blinkThresholdAux = kUnset;
    float diffThresholdAux = kUnset;
    float eyeOcclusionThreshold = kUnset;
    /// 0 to 3.
    float mouthDiffThreshold = kUnset;
    float mouthOpenThreshold = kUnset;
    /// 0 to 1.
    float yawAngleThreshold = kUnset;
    float stabilityThreshold = kUnset;
    /// 2 to 200. More occluded landmarks than this withdraw the blink result.
    float maxOccludedPoints = kUnset;
    /// Above 0, at most 1. Also makes room for a second face, which needs this confidence.
    float minConfidence = kUnset;
};

} // namespace kface
