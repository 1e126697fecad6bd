#pragma once

#include "engine/kface/face_info.h"
#include "engine/kface/liveness/window.h"

namespace kface {

/// Decides whether the head turned to both sides within the last twenty frames.
class HeadShake {
public:
    /// In units of pi.
    void setYawAngleThreshold(float threshold) { yawAngleThreshold_ = threshold; }

    /// Fills in `yawOutOfRange` and `headShake`, from the yaw before it is smoothed.
    void checkHeadShake(FaceInfo& face);
    bool head_shake_predict(const Window& window) const;

    void reset() { window_.clear(); }

private:
    float yawAngleThreshold_ = 0.15F;
    Window window_;
};

} // namespace kface
