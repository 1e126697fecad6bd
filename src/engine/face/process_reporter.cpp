#include "engine/face/process_reporter.h"

#include "engine/support/numbers.h"

#include <algorithm>
#include <cmath>

namespace kestova {

float LYProcessReporter::evaluateState(const LYFrame& frame, const LYFaceAttr& attr) {
    constexpr float kAngleUnit = 0.1F;
    if (!attr.has_face) {
        return 0;
    }
    // The width is in pixels and so outweighs the angles.
    const float side = toFloat(isQuarterTurn(frame.rotation % 360) ? frame.height : frame.width);
    const float width = std::abs(side * (attr.right - attr.left) - 0.5F);
    const float mean =
        (std::abs(attr.yaw / kAngleUnit) + std::abs(attr.pitch / kAngleUnit) + width) / 3;
    return std::min(1.0F, mean / 100);
}

} // namespace kestova
