#pragma once

#include "engine/kface/model_loader.h"

#include <net.h>

namespace kface {

/// Scores the quality of an aligned face.
class Basalt {
public:
    bool load(ModelLoader& loader);

    void setStabilityThreshold(float threshold) { stabilityThreshold_ = threshold; }
    /// Only a face that moved this little since the last frame is worth scoring.
    bool isStable(float stability) const { return stability <= stabilityThreshold_; }

    /// 0 to 100 for 96 x 112 BGR planes, which are normalised in place. 0 when the net fails.
    float check(ncnn::Mat face) const;

private:
    kestova::ModelNet net_;
    float stabilityThreshold_ = 0.01F;
};

} // namespace kface
