#include "engine/face/format_converter.h"

#include "engine/support/numbers.h"

namespace kestova {
namespace {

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
        .scene_light = info.sceneLight,
        .eyes_unknown = info.eyesUnknown,
    };
}

} // namespace kestova
