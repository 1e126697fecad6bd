/*
 * Turns the proposal net's maps into face boxes and thins them out between the stages of the
 * cascade. generateBbox reads one pyramid level, nms removes near duplicates, and
 * refineAndSquareBbox then applies the shifts stored in each box and squares it for the next net.
 * Both corners of a rectangle belong to it, which is why the arithmetic here adds or takes away 1.
 */
#include "engine/kface/detection/candidates.h"

#include "engine/support/numbers.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace kface {
namespace {

using kestova::rounded;
using kestova::toFloat;

constexpr int kCellStride = 2;
constexpr int kCellSize = 12;
constexpr int kFaceChannel = 1;

// Divides by the level's scale to get back to picture pixels. For column 5 at scale 0.3 the edges
// are 11 / 0.3 and 22 / 0.3, so x runs from 37 to 73.
Rect cellRect(int column, int row, float scale) {
    const auto edge = [scale](int cell, int offset) {
        return rounded(toFloat(kCellStride * cell + offset) / scale);
    };
    return {edge(column, 1), edge(row, 1), edge(column, kCellSize), edge(row, kCellSize)};
}

// The longer side wins and the centre stays. With no shifts, 10..29 by 10..49 is 20 x 40 and
// becomes 0..39 by 10..49.
Rect refinedSquare(const Bbox& box) {
    const auto [dx1, dy1, dx2, dy2] = box.regression;
    const Point sides = size(box.rect);
    const float left = toFloat(box.rect.x1) + dx1 * sides.x;
    const float top = toFloat(box.rect.y1) + dy1 * sides.y;
    const float width = toFloat(box.rect.x2) + dx2 * sides.x - left + 1;
    const float height = toFloat(box.rect.y2) + dy2 * sides.y - top + 1;
    const float side = std::max(width, height);
    const float x = left + width / 2 - side / 2;
    const float y = top + height / 2 - side / 2;
    return {rounded(x), rounded(y), rounded(x + side - 1), rounded(y + side - 1)};
}

int heldInside(int start, int side) {
    return start > side ? side - 1 : std::max(start, 0);
}

} // namespace

std::vector<Bbox> generateBbox(const ncnn::Mat& score, const ncnn::Mat& location, float scale,
                               float threshold) {
    const ncnn::Mat probabilities = score.channel(kFaceChannel);
    std::vector<Bbox> boxes;
    for (int row = 0; row < score.h; ++row) {
        for (int column = 0; column < score.w; ++column) {
            const float probability = probabilities.row(row)[column];
            if (probability <= threshold) {
                continue;
            }
            Bbox& box = boxes.emplace_back();
            box.score = probability;
            box.rect = cellRect(column, row, scale);
            for (std::size_t k = 0; k < box.regression.size(); ++k) {
                box.regression[k] = location.channel(static_cast<int>(k)).row(row)[column];
            }
        }
    }
    return boxes;
}

void nms(std::vector<Bbox>& boxes, float threshold, IouMode mode) {
    std::vector<std::size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, std::greater{},
                             [&boxes](std::size_t index) { return boxes[index].score; });

    std::vector<std::size_t> kept;
    // Only kept candidates suppress, so one that overlaps nothing but a dropped box survives.
    for (const std::size_t index : order) {
        const auto suppresses = [&](std::size_t better) {
            return iou(boxes[index].rect, boxes[better].rect, mode) > threshold;
        };
        if (std::ranges::none_of(kept, suppresses)) {
            kept.push_back(index);
        }
    }

    std::ranges::sort(kept);
    std::vector<Bbox> survivors;
    for (const std::size_t index : kept) {
        survivors.push_back(std::move(boxes[index]));
    }
    boxes = std::move(survivors);
}

void refineAndSquareBbox(std::vector<Bbox>& boxes, int height, int width, std::size_t limit) {
    std::ranges::stable_sort(boxes, std::greater{}, &Bbox::score);
    boxes.resize(std::min(boxes.size(), limit));
    for (Bbox& box : boxes) {
        box.rect = refinedSquare(box);
        // Comes after squaring and moves only this corner: x of -5..34 becomes 0..34, so the box
        // may no longer be square.
        box.rect.x1 = heldInside(box.rect.x1, width);
        box.rect.y1 = heldInside(box.rect.y1, height);
    }
}

} // namespace kface
