#pragma once

#include "engine/kface/face_info.h"
#include "engine/kface/liveness/window.h"

namespace kface {

/// Decides from the inner lips whether the mouth is open, and whether it moved in the last ten
/// frames.
class MouthOpen {
public:
    void setMouthOpenThreshold(float threshold) { mouthOpenThreshold_ = threshold; }
    void setDiffThreshold(float threshold) { diffThreshold_ = threshold; }

    /// Fills in the mouth fields. A face whose lips cannot be measured only has `mouthMotion`
    /// cleared, and leaves no trace in the window.
    void checkMouthOpen(FaceInfo& face);

    /// The mean of the last three values; 0 while there are fewer.
    static float getSmoothedValue(const Window& window);
    bool mouth_motion_diff_predict(const Window& window) const;

    void reset() { window_.clear(); }

private:
    float diffThreshold_ = 0.4F;
    float mouthOpenThreshold_ = 0.3F;
    Window window_;
};

} // namespace kface
