#pragma once

#include <mat.h>

#include <cstddef>
#include <span>
#include <vector>

namespace kestova::inference {

/// How a blob's values lie in memory while a net runs: rows, columns, then channels.
struct Shape {
    std::size_t height = 1;
    std::size_t width = 1;
    std::size_t channels = 1;
    /// Callers see one dimension, in plane order. Flattening moves no values.
    bool flat = false;

    static Shape of(const ncnn::Mat& mat) {
        const auto width = static_cast<std::size_t>(mat.w);
        return mat.dims == 1 ? vector(width)
                             : Shape{static_cast<std::size_t>(mat.h), width,
                                     static_cast<std::size_t>(mat.c), false};
    }
    static Shape vector(std::size_t size) { return {1, 1, size, true}; }

    std::size_t area() const { return height * width; }
    std::size_t size() const { return area() * channels; }
    bool operator==(const Shape&) const = default;
};

/// Reorders each block of `channels` planes of `area` values.
std::vector<float> toChannelLast(std::span<const float> blocks, std::size_t channels,
                                 std::size_t area);

/// Writes `Shape::of(mat).size()` values.
void toChannelLast(const ncnn::Mat& mat, float* target);

ncnn::Mat toPlanar(const float* values, const Shape& shape);

} // namespace kestova::inference
