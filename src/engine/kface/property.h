#pragma once

#include "engine/kface/image.h"
#include "engine/kface/landmarks.h"

#include <mat.h>

namespace kface {

/// In units of pi.
struct Pose {
    float pitch = 0;
    float roll = 0;
    float yaw = 0;
};

/// The cheap measurements of one face, taken from its key points and a 64 x 64 grey warp.
class Property {
public:
    /// `region` and `landmarks` are in the upright frame.
    void setFace(const Image& image, const Rect& region, const Points& landmarks);

    Pose getPose() const;
    /// 0 is sharp, 1 is blurred.
    float getBlurness() const;
    /// The face's mean grey level, 0 to 1.
    float getBrightness() const;
    /// The brightest grey level about the eyes, 0 to 1: the whites and the glints of open eyes
    /// judge the light on the face, where `getBrightness` also judges the skin.
    float getEyeLight() const;
    /// The brightest spot of the face, 0 to 1: its highlights, where eyes hide behind dark
    /// glasses or in the shadow of the brows.
    float getSkinLight() const;
    /// The share of the region that is in the picture.
    float getIntegrity() const;
    /// The eye distance over the upright frame's width, at most 1.
    float getIodRatio(int rotation) const;

private:
    ncnn::Mat face64_;
    Rect frameRegion_;
    Rect fitRegion_;
    KeyPoints keyPoints_;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
};

/// The mean of a plane of pixel values, 0 to 1.
float meanLevel(const ncnn::Mat& pixels, int channel);

} // namespace kface
