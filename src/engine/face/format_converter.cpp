/*
 * Translates between the face library's images and faces and the engine's frames and attributes.
 * On the way in, a camera frame becomes a library image; on the way out, an image becomes a typed
 * frame and a detected face becomes the attributes that the capture is judged on. Pixel positions
 * turn into fractions of the upright frame here, so later thresholds do not depend on the camera's
 * resolution.
 */
#include "engine/face/format_converter.h"

#include "engine/kface/landmarks.h"
#include "engine/support/numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestova {
namespace {

/// How far the landmarks reach across the line of the eyes, from the brows to the chin: a turn
/// of the head does not shrink it, as it does the eye distance.
float heightAcrossEyes(const kface::Points& landmarks) {
    // A result of 0 means that the height is unknown; judgedIod takes the larger of two estimates,
    // so a 0 leaves the eye distance to decide.
    if (landmarks.size() != kface::kLandmarkCount) {
        return 0;
    }
    const kface::Point along = landmarks[kface::kRightEyeCentre] - landmarks[kface::kLeftEyeCentre];
    const float length = std::hypot(along.x, along.y);
    // Written as a negation so that a NaN length is refused too, along with eyes at the same
    // point, before the division below.
    if (!(length > 0)) {
        return 0;
    }
    // The eye line turned by a quarter and scaled to length 1: eyes apart by (30, 40) have length
    // 50 and give (-0.8, 0.6). Measuring along it keeps a tilted head from changing the height.
    const kface::Point across{-along.y / length, along.x / length};
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    // Each offset is the point's projection on that direction. Where the origin lies does not
    // matter, since it cancels out in the difference.
    for (const kface::Point& point : landmarks) {
        const float offset = point.x * across.x + point.y * across.y;
        low = std::min(low, offset);
        high = std::max(high, offset);
    }
    return high - low;
}

LYFrameFormat toFrameFormat(ImageFormat format) {
    switch (format) {
    case ImageFormat::RGBA:
        return LYFrameFormat::RGBA;
    case ImageFormat::BGRA:
        return LYFrameFormat::BGRA;
    case ImageFormat::RGB:
        return LYFrameFormat::RGB;
    case ImageFormat::BGR:
        return LYFrameFormat::BGR;
    case ImageFormat::NV12:
        return LYFrameFormat::NV21;
    default:
        return LYFrameFormat::Unset;
    }
}

ImageFormat toImageFormat(LYFrameFormat format) {
    switch (format) {
    case LYFrameFormat::NV21:
        return ImageFormat::NV21;
    case LYFrameFormat::BGRA:
        return ImageFormat::BGRA;
    case LYFrameFormat::BGR:
        return ImageFormat::BGR;
    case LYFrameFormat::RGBA:
        return ImageFormat::RGBA;
    case LYFrameFormat::RGB:
        return ImageFormat::RGB;
    default:
        return ImageFormat::GRAY;
    }
}

} // namespace

LYFrame LYFormatConverter::toLYFrame(const kface::Image& image, LYFrameType type) {
    return {image.data, image.width, image.height, image.rotation, toFrameFormat(image.format),
            type,       true};
}

// Width and height describe the pixels as stored, but the region is given in upright coordinates,
// so the two can differ in orientation when the frame is rotated.
kface::Image LYFormatConverter::toQuillImage(const LYFrame& frame) {
    return {.data = frame.data,
            .width = frame.width,
            .height = frame.height,
            .format = toImageFormat(frame.format),
            .roi = {0, 0, frame.uprightWidth(), frame.uprightHeight()},
            .rotation = frame.rotation};
}

LYFaceAttr LYFormatConverter::toLYFaceAttr(const kface::Face& face, int width, int height) {
    const kface::FaceInfo& info = face.getFaceInfo();
    // In a frame 480 wide, a box edge at 120 becomes 0.25. The face height is divided by the width
    // as well, not by the height, because judgedIod compares it with an eye distance in that unit:
    // 240 pixels give 0.5, and anything above 480 is capped at 1.
    return {
        .has_face = true,
        .eye_blink = info.eyeBlink,
        .left = toFloat(info.rect.x1) / toFloat(width),
        .top = toFloat(info.rect.y1) / toFloat(height),
        .right = toFloat(info.rect.x2) / toFloat(width),
        .bottom = toFloat(info.rect.y2) / toFloat(height),
        .quality = face.calcQuality(),
        .yaw = info.yaw,
        .pitch = info.pitch,
        .gaussian = info.motion,
        .motion = info.motion,
        .brightness = info.brightness,
        .integrity = info.integrity,
        .left_eye_blink_ratio = info.leftEyeOpenScore,
        .right_eye_blink_ratio = info.rightEyeOpenScore,
        .eye_open = info.eyeOpen,
        .confidence = info.confidence,
        .roll = info.roll,
        .mouth_motion = info.mouthMotion,
        .stability = info.stability,
        .leftEyeOpenScoreAux = info.leftEyeOpenScoreAux,
        .rightEyeOpenScoreAux = info.rightEyeOpenScoreAux,
        .mouthOpenScore = info.mouthOpenScore,
        .pts_occ_num = toFloat(info.occludedCount),
        .leftEyeOccProb = info.leftEyeOccProb,
        .rightEyeOccProb = info.rightEyeOccProb,
        .colorWarm = info.greenRedMean,
        .colorCold = info.blueMean,
        .occluded = info.blinkSkipped,
        .eye_light = info.eyeLight,
        .skin_light = info.skinLight,
        .face_height = std::min(1.0F, heightAcrossEyes(info.landmarks) / toFloat(width)),
        .eyes_unknown = info.eyesUnknown,
    };
}

} // namespace kestova
