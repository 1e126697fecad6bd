/*
 * Moves values between planes, one per channel, and the channel-last order in which a net runs.
 * Both toChannelLast() functions gather through interleave(), save for a single plane, and
 * toPlanar() does the reverse for results.
 */
#include "inference/layout.h"

#include "platform/pixels/vectorised.h"

#include <algorithm>

namespace kestova::inference {
namespace {

void interleave(const float* planes, std::size_t planeStep, std::size_t channels, std::size_t area,
                float* target) {
    for (std::size_t i = 0; i < area; ++i) {
        for (std::size_t c = 0; c < channels; ++c) {
            target[i * channels + c] = planes[c * planeStep + i];
        }
    }
}

} // namespace

std::vector<float> toChannelLast(std::span<const float> blocks, std::size_t channels,
                                 std::size_t area) {
    std::vector<float> result(blocks.size());
    for (std::size_t start = 0; start < blocks.size(); start += channels * area) {
        // The planes of a block are packed, so they lie `area` apart. The size must be a multiple
        // of channels * area, and that product must not be 0, or the loop would not advance.
        interleave(&blocks[start], area, channels, area, &result[start]);
    }
    return result;
}

void toChannelLast(const ncnn::Mat& mat, float* target) {
    constexpr std::size_t kColours = 3;
    const Shape shape = Shape::of(mat);
    const float* planes = mat.row(0);
    // Takes one-dimensional Mats too: their Shape has w channels of area 1, but the values already
    // lie in order.
    if (mat.c == 1) {
        std::copy_n(planes, shape.size(), target);
    } else if (shape.channels == kColours) {
        vectorised(
            [=, step = mat.cstep] { interleave(planes, step, kColours, shape.area(), target); });
    } else {
        interleave(planes, mat.cstep, shape.channels, shape.area(), target);
    }
}

ncnn::Mat toPlanar(const float* values, const Shape& shape) {
    ncnn::Mat mat = shape.flat
                        ? ncnn::Mat(static_cast<int>(shape.size()))
                        : ncnn::Mat(static_cast<int>(shape.width), static_cast<int>(shape.height),
                                    static_cast<int>(shape.channels));
    if (mat.empty()) {
        return mat;
    }
    // A flat result is one run without padding. With area 6 and 4 channels its planes start 6
    // apart, whereas mat.cstep is the whole length, 24.
    const std::size_t planeStep = shape.flat ? shape.area() : mat.cstep;
    float* planes = mat.row(0);
    for (std::size_t c = 0; c < shape.channels; ++c) {
        for (std::size_t i = 0; i < shape.area(); ++i) {
            planes[c * planeStep + i] = values[i * shape.channels + c];
        }
    }
    return mat;
}

} // namespace kestova::inference
