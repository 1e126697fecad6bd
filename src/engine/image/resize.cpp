/*
 * Scales a picture to the target's size, first its only or luma plane and then, for two-plane
 * formats, the chroma as a half-size picture of two channels.
 */
#include "engine/image/stages.h"
#include "platform/pixels/bilinear_resize.h"

namespace qNNImageResizeNamespace {

bool jnn_resize_bilinear(const qNNImageInfo& src, const qNNImageInfo& dst) {
    if (!src.data || !dst.data) {
        return false;
    }
    kestova::resizeBilinear(src.pixels(), dst.width, dst.height, dst.data);
    if (hasTwoPlanes(src.format)) {
        kestova::resizeBilinear(src.chroma(), dst.width / 2, dst.height / 2, dst.uv);
    }
    return true;
}

} // namespace qNNImageResizeNamespace
