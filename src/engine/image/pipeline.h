#pragma once

#include "engine/image/image_info.h"

namespace qNNImageResizeNamespace {

/// Crops, resizes, converts and turns `src` into `dst`, which is RGB, BGR or GRAY and has the size
/// after the turn. A two-plane source must have an even size.
///
/// False, with `dst` untouched, for an unknown format, an empty picture or rectangle, a rotation
/// other than 0, 90, 180 or 270, or when memory runs out.
bool jnn_image_crop_resize_bilinear_convert_rotate(const qNNImageInfo& src, const qNNImageInfo& dst,
                                                   const JNNPreInfo& pre);

} // namespace qNNImageResizeNamespace
