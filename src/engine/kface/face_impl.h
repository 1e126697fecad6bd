#pragma once

#include "engine/kface/basalt.h"
#include "engine/kface/detection/candidates.h"
#include "engine/kface/face_info.h"
#include "engine/kface/image.h"
#include "engine/kface/landmarks.h"
#include "engine/kface/liveness/blink.h"
#include "engine/kface/liveness/head_shake.h"
#include "engine/kface/liveness/mouth_open.h"
#include "engine/kface/liveness/prism.h"

#include <cstdint>
#include <vector>

namespace kface {

/// The library's scorers and detectors: one of each, which all faces use.
struct Analysers {
    Basalt basalt;
    Prism prism;
    Blink blink;
    MouthOpen mouthOpen;
    HeadShake headShake;
};

/// One face of the current frame. The image's pixels and the analysers must outlive it.
class FaceImpl {
public:
    /// `box` has its 106 landmarks. Computes the region and the cheap properties.
    FaceImpl(const Image& image, int id, Bbox box, Analysers& analysers);

    const FaceInfo& getFaceInfo() const { return info_; }
    FaceInfo& info() { return info_; }

    /// 0 to 100; 0 unless the face is stable.
    float calcQuality() const;
    /// The anti-spoof score.
    float calcLiveness() const;

    /// Each feeds this face to the library's one detector of its kind, and fills in its fields.
    void calcBlink();
    void calcMouthOpen();
    void calcHeadShake();
    void calcColorMeans();

    /// Points `out` at the face as 96 x 112 BGR. The bytes belong to this face.
    void alignFace(Image& out);

    /// The square around the face, from its key points.
    static Rect pts2region(const KeyPoints& keyPoints);

private:
    void calcProperty();
    const ncnn::Mat& alignedPlanes() const;

    Image image_;
    FaceInfo info_;
    Analysers* analysers_;
    /// Warped on first use: colour means, quality and the aligned crop all read it.
    mutable ncnn::Mat alignedPlanes_;
    std::vector<std::uint8_t> alignedFace_;
};

} // namespace kface
