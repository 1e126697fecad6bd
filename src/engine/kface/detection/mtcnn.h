#pragma once

#include "engine/kface/config.h"
#include "engine/kface/detection/candidates.h"
#include "engine/kface/image.h"
#include "engine/kface/model_loader.h"

#include <net.h>

#include <vector>

namespace kface {

/// Finds faces with a cascade of three nets (proposals over a pyramid, refinement, landmarks) and
/// follows them with the last. A net that fails finds no face.
class Mtcnn {
public:
    /// Takes the loader's next three nets.
    bool load(ModelLoader& loader);

    /// Reads `minFaceRatio` and `maxFaceNum`.
    void setConfig(const Config& config) { config_ = config; }

    /// Searches the whole image. Rectangles are in its pixels, landmarks in those of its upright
    /// frame.
    std::vector<Bbox> detect(const Image& image) const;

    /// The cascade on RGB planes, which it normalises in place.
    std::vector<Bbox> detection(ncnn::Mat img, int angle) const;

    /// Finds the face again around its previous landmarks. The box's rectangle is left as it is.
    bool track(const Image& image, const Points& previous, Bbox& box) const;

    /// Runs the landmark net on the first plane of a 112 x 112 crop. When it sees a face, fills in
    /// the score, the visibility and the landmarks, in the crop's pixels.
    bool L106netForward(const ncnn::Mat& crop, Bbox& box) const;

private:
    std::vector<Bbox> propose(const ncnn::Mat& img) const;
    std::vector<Bbox> proposeAt(const ncnn::Mat& img, float scale) const;
    std::vector<Bbox> refine(const ncnn::Mat& img, std::vector<Bbox> proposals) const;
    bool rescore(const ncnn::Mat& img, Bbox& box) const;
    bool placeLandmarks(const ncnn::Mat& img, int angle, Bbox& box) const;

    kestova::ModelNet proposalNet_;
    kestova::ModelNet refinementNet_;
    kestova::ModelNet landmarkNet_;
    Config config_;
};

} // namespace kface
