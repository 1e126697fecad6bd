#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace kestova::inference {

/// The parameters of one layer, by id. Each is taken once, with its limits; one that is out of its
/// limits, or that nobody takes, makes the layer invalid.
class Parameters {
public:
    using Words = std::vector<std::int32_t>;

    /// False when the id is already set.
    bool addScalar(int id, std::int32_t word) { return scalars_.emplace(id, word).second; }
    bool addArray(int id, Words words) { return arrays_.emplace(id, std::move(words)).second; }

    /// A value outside the limits reads as `min`, so that it is safe to compute with.
    int takeInt(int id, int min, int max, int fallback = 0);
    bool takeFlag(int id) { return takeInt(id, 0, 1) == 1; }
    float takeFloat(int id);
    /// Exactly `count` values.
    std::vector<float> takeFloats(int id, std::size_t count);
    void ignoreRest();

    void require(bool condition) { valid_ = valid_ && condition; }
    bool valid() const { return valid_ && scalars_.empty() && arrays_.empty(); }

private:
    float finite(std::int32_t word);

    std::map<int, std::int32_t> scalars_;
    std::map<int, Words> arrays_;
    bool valid_ = true;
};

} // namespace kestova::inference
