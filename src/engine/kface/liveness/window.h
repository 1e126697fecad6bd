#pragma once

#include <algorithm>
#include <deque>

namespace kface {

/// The values of the last frames, oldest first.
using Window = std::deque<float>;

struct Extremes {
    float min = 0;
    float max = 0;

    float spread() const { return max - min; }
};

/// Widens `start` by every value of the window; NaN widens nothing.
inline Extremes extremesOf(const Window& window, Extremes start) {
    for (const float value : window) {
        start = {std::min(start.min, value), std::max(start.max, value)};
    }
    return start;
}

} // namespace kface
