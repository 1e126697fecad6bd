#pragma once

#include "engine/kface/geometry.h"

#include <mat.h>

#include <array>
#include <cstddef>
#include <vector>

namespace kface {

/// A face candidate on its way through the cascade, and the detector's result.
struct Bbox {
    /// The confidence of the last net that saw it.
    float score = 0;
    Rect rect;
    Points landmarks;
    /// Per landmark: 1 visible, 0 occluded.
    std::vector<float> visibility;
    /// 0 unless the face was tracked.
    float stability = 0;
    /// The last net's shifts of x1, y1, x2 and y2, in widths and heights of the box.
    std::array<float, 4> regression{};
};

/// One candidate for each cell of the proposal net whose face probability is above `threshold`.
/// The maps have one size; `scale` is that of the pyramid level.
std::vector<Bbox> generateBbox(const ncnn::Mat& score, const ncnn::Mat& location, float scale,
                               float threshold);

/// From the best score down, drops every candidate that overlaps a kept one by more than
/// `threshold`. The others keep their order.
void nms(std::vector<Bbox>& boxes, float threshold, IouMode mode);

/// Keeps the best `limit` candidates, shifts their edges by their regression and makes them square.
/// Only the top-left corner is held inside the picture.
void refineAndSquareBbox(std::vector<Bbox>& boxes, int height, int width, std::size_t limit);

} // namespace kface
