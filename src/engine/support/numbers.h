#pragma once

#include "engine/records/codes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestova {

/// A value equal to a bound is inside. Nothing is inside a bound that is not a number.
inline LYRange value_in_range(std::pair<float, float> range, float value) {
    if (!std::isfinite(value)) {
        return LYRange::NotFinite;
    }
    if (!(value >= range.first)) {
        return LYRange::Below;
    }
    return value <= range.second ? LYRange::Inside : LYRange::Above;
}

/// Truncates toward zero, for any float that a net or a server may give: the result stays far
/// outside every picture yet safe to add up, and NaN lands at the negative end.
inline int truncated(float value) {
    constexpr float kLimit = 1 << 24;
    return static_cast<int>(std::min(kLimit, std::max(-kLimit, value)));
}

/// Like `truncated`, but rounds half away from zero.
inline int rounded(float value) {
    return truncated(std::round(value));
}

constexpr float toFloat(int value) {
    return static_cast<float>(value);
}

constexpr bool isQuarterTurn(int degrees) {
    return degrees == 90 || degrees == 270;
}

/// Frames state their rotation clockwise; the image library turns counterclockwise.
constexpr int toCounterclockwise(int clockwise) {
    return (360 - clockwise % 360) % 360;
}

} // namespace kestova
