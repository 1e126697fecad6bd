#pragma once

#include "engine/kface/config.h"
#include "engine/kface/detection/mtcnn.h"
#include "engine/kface/face_impl.h"
#include "engine/kface/kface.h"
#include "engine/kface/liveness/smoother.h"
#include "engine/model/bytes.h"

#include <cstdint>
#include <vector>

namespace kface {

/// What `KFace` hides: every net and detector, and the faces carried from frame to frame.
class KFaceImpl {
public:
    void init(kestova::Bytes model);
    bool setConfig(const Config& config);
    std::vector<Face> detect(const Image& image);

private:
    void applyThresholds(const Config& config);
    bool loadNets();

    bool makeWorkFrame(const Image& image);
    void updateFaces();
    void trackKnownFaces();
    void addNewFaces();
    void analyseFirstFace();
    void withdrawBlinkIfCovered(FaceInfo& info);
    void resetDetectors();
    std::vector<Face> reportedFaces();

    kestova::Bytes model_;
    bool netsLoaded_ = false;
    Config config_;
    float maxOccludedPoints_ = 10;
    float minConfidence_ = Config::kUnset;

    Mtcnn mtcnn_;
    Analysers analysers_;
    Smoother smoother_;

    /// The frame, upright and in BGR: converted once, read by every later step.
    kestova::Bytes workPixels_;
    Image workFrame_;
    std::vector<FaceImpl> faces_;
    int faceCounter_ = 0;
    std::int64_t frameCounter_ = 0;
};

} // namespace kface
