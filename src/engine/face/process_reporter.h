#pragma once

#include "engine/records/face_records.h"

namespace kestova {

class LYProcessReporter {
public:
    /// The progress shown with a frame, 0 to 1; 0 without a face.
    static float evaluateState(const LYFrame& frame, const LYFaceAttr& attr);
};

} // namespace kestova
