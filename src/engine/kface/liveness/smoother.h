#pragma once

#include "engine/kface/liveness/window.h"

namespace kface {

/// The means of the last five frames' pitch and yaw.
class Smoother {
public:
    void addValues(float pitch, float yaw);
    float getSmoothedPitch() const { return getSmoothedValue(pitches_); }
    float getSmoothedYaw() const { return getSmoothedValue(yaws_); }

    /// The mean; 0 for an empty window.
    static float getSmoothedValue(const Window& window);

    void reset();

private:
    Window pitches_;
    Window yaws_;
};

} // namespace kface
