#pragma once

#include "engine/records/frame.h"

#include <cstdint>

namespace kestova {

enum class LYImageConvertionType : std::int32_t {
    BgraToBgr = 0,
    Nv21ToBgr = 1,
    BgrToBgra = 2,
    /// Reads R, G, B and writes U before V. On BGR pixels the two swaps roughly cancel, which the
    /// face engine's aligned crop relies on.
    RgbToTwoPlane = 3,
};

class LYImageUtil {
public:
    /// Bytes per pixel of the first plane; -1 for an unset format.
    static std::int32_t getChannels(const LYFrame& frame);

    /// Writes into the destination's buffer, whose `dataLen` must be exactly right. The two-plane
    /// conversions need an even size. The destination takes the source's `type` in any case, and
    /// on success its size and the new format.
    static bool convert(LYImageConvertionType type, const LYFrame& source, LYFrame& destination);
};

} // namespace kestova
