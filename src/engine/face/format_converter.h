#pragma once

#include "engine/kface/kface.h"
#include "engine/records/face_records.h"
#include "engine/records/frame.h"

namespace kestova {

/// Between the face library's types and the engine's records.
class LYFormatConverter {
public:
    /// A deep copy.
    static LYFrame toLYFrame(const kface::Image& image, LYFrameType type);

    /// Shares the frame's pixels. The region is the whole upright frame.
    static kface::Image toQuillImage(const LYFrame& frame);

    /// Runs the quality net when the face is stable. The size is that of the upright frame.
    static LYFaceAttr toLYFaceAttr(const kface::Face& face, int width, int height);
};

} // namespace kestova
