#pragma once

#include "engine/image/image_info.h"

/// The four stages of the image library. Each is false only when a `data` pointer is null; for a
/// format that it has no case for, it writes nothing. A two-plane source has an even size, unless
/// it is the result of a crop.
namespace qNNImageResizeNamespace {

/// `dst` has the rectangle's size and, for two planes, (height + 1) / 2 rows of chroma.
bool jnn_crop(const qNNImageInfo& src, const qNNImageInfo& dst, const JNNPreInfo& pre);

bool jnn_resize_bilinear(const qNNImageInfo& src, const qNNImageInfo& dst);

/// To RGB, BGR or GRAY, at the same size.
bool jnn_convert(const qNNImageInfo& src, const qNNImageInfo& dst);

/// RGB, BGR or GRAY. Turns the source's top-left part that fills `dst`.
bool jnn_rotate(const qNNImageInfo& src, const qNNImageInfo& dst, const JNNPreInfo& pre);

} // namespace qNNImageResizeNamespace
