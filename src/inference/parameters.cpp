/*
 * Hands out a layer's parameters by removing them from the maps, so whatever remains shows up in
 * `valid`. A failed check clears the flag for good but still returns a value, so a caller may take
 * everything first and ask once at the end.
 */
#include "inference/parameters.h"

#include <bit>
#include <cmath>

namespace kestova::inference {

// The fallback must respect the limits too, or a missing id makes the layer invalid.
int Parameters::takeInt(int id, int min, int max, int fallback) {
    const auto entry = scalars_.extract(id);
    const int value = entry ? entry.mapped() : fallback;
    const bool inside = value >= min && value <= max;
    require(inside);
    return inside ? value : min;
}

float Parameters::takeFloat(int id) {
    const auto entry = scalars_.extract(id);
    return entry ? finite(entry.mapped()) : 0;
}

std::vector<float> Parameters::takeFloats(int id, std::size_t count) {
    const auto entry = arrays_.extract(id);
    Words words = entry ? entry.mapped() : Words{};
    require(words.size() == count);
    // Keeps the promised length even after a mismatch, so callers can index the result before they
    // check `valid`.
    words.resize(count);
    std::vector<float> values;
    for (const std::int32_t word : words) {
        values.push_back(finite(word));
    }
    return values;
}

void Parameters::ignoreRest() {
    scalars_.clear();
    arrays_.clear();
}

float Parameters::finite(std::int32_t word) {
    const auto value = std::bit_cast<float>(word);
    require(std::isfinite(value));
    return value;
}

} // namespace kestova::inference
