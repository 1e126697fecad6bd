/*
 * Builds the weights of small nets by hand and paints the frames they respond to. `grid` and
 * `joined` lay the weights out output by output; zero weights with a fixed bias make an output
 * that ignores the picture. Both `paint` overloads go through `paintPixels` with their own colour
 * rule. The two halves depend on each other: a change to the painted colours can move a net's
 * input across its thresholds.
 */
#include "support/engine/tiny_model.h"

#include "engine/kface/landmarks.h"
#include "engine/support/numbers.h"
#include "support/engine/net_builder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>

namespace kestova::test {
namespace {

using Bgr = std::array<int, 3>;

// Blue, green, red. Both faces keep red at 220 against the ground's 30, so closing the eyes
// changes only blue, from 200 to 60, and not the red contrast.
constexpr Bgr kGround{30, 30, 30};
constexpr Bgr kOpenEyedFace{200, 190, 220};
constexpr Bgr kClosedEyedFace{60, 190, 220};
constexpr int kCardLevel = 190;

constexpr int kSigmoid = 4;
constexpr int kClip = 3;

Floats joined(std::initializer_list<Floats> parts) {
    Floats all;
    for (const Floats& part : parts) {
        for (const float value : part) {
            all.push_back(value);
        }
    }
    return all;
}

template <typename Weight>
Floats grid(int side, Weight weightAt) {
    Floats weights;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            weights.push_back(weightAt(x, y));
        }
    }
    return weights;
}

/// Two classes over RGB planes; the second rises with the red of the middle two thirds and falls
/// with that of the rim.
Floats centreSurround(int side) {
    const float area = toFloat(side * side);
    const Floats red = grid(side, [=](int x, int y) {
        // For side 12 the inner part is 8 x 8 cells, 4/9 of the area. The inner weights add up to
        // 8 and the rim's to -8, so even light cancels out. With the bias of -5, the second class
        // wins once the inner mean exceeds the rim's by more than 0.625.
        const bool isInner = std::min({x, y, side - 1 - x, side - 1 - y}) >= side / 6;
        return isInner ? 8 * 9 / (4 * area) : -8 * 9 / (5 * area);
    });
    return joined({Floats(3 * red.size()), red, Floats(2 * red.size())});
}

NetFiles proposalNet() {
    return NetBuilder()
        .convolution(0, 1, 12, centreSurround(12), {0, -5}, {{3, 2}})
        .split(1, {2, 3})
        .convolution(2, 11, 1, Floats(4 * 2), Floats(4))
        .softmax(3, 12)
        .build();
}

NetFiles refinementNet() {
    return NetBuilder()
        .dense(0, 1, centreSurround(24), {0, -5})
        .split(1, {2, 3})
        .dense(2, 14, Floats(4 * 2), Floats(4))
        .softmax(3, 15)
        .build();
}

/// Shifts the neutral face toward the crop's centre of light.
NetFiles landmarkNet() {
    constexpr int kCells = 8;
    constexpr float kGain = 5e-5F;
    // The weights run from -1.75e-4 to 1.75e-4 and cancel over a row, so evenly spread light pulls
    // nowhere.
    const auto pull = [](int cell) { return kGain * (toFloat(cell) - 3.5F); };
    const Floats sensors =
        joined({grid(kCells, [&](int x, int) { return pull(x); }),
                grid(kCells, [&](int, int y) { return pull(y); }),
                grid(kCells, [](int, int) { return 1.0F / (kCells * kCells); })});
    Floats shifts;
    Floats offsets;
    Floats visible;
    const kface::Points face = neutralLandmarks();
    // Each landmark's x row reads the first sensor and its y row the second, both with weight 1,
    // so the whole face moves as one. The biases hold its resting place.
    for (std::size_t i = 0; i < face.size(); ++i) {
        shifts = joined({shifts, {1, 0, 0, 0, 1, 0}});
        offsets.push_back(2 * (face[i].x / 112 - kface::STD_LANDMARK_NORM[i].x));
        offsets.push_back(2 * (face[i].y / 112 - kface::STD_LANDMARK_NORM[i].y));
        visible = joined({visible, {0, 1}});
    }
    // The last branch reads only the mean light: 0.2 * mean - 11 before the sigmoid, so a mean of
    // 30 gives -5 and one of 190 gives 27.
    return NetBuilder()
        .meanPool(0, 1, 112 / kCells)
        .dense(1, 2, sensors, Floats(3))
        .split(2, {3, 4, 5})
        .dense(3, 128, shifts, offsets)
        .dense(4, 135, Floats(shifts.size()), visible)
        .dense(5, 150, {0, 0, 0, 0, 0, 0.2F}, {0, -11}, {{9, kSigmoid}})
        .build();
}

// The eye output is the sigmoid of 0.1 * m + 2, with m the mean of the third plane, so it falls
// below one half only for m under -20. The other branch is constant.
NetFiles eyeNet() {
    return NetBuilder()
        .globalMeanPool(0, 1)
        .split(1, {2, 3})
        .dense(2, 26, {0, 0, 0.1F}, {2}, {{9, kSigmoid}})
        .dense(3, 31, Floats(2 * 3), {1, 0})
        .build();
}

/// Each edge lies as far from the crop's middle as the card reaches along the middle row or column.
NetFiles cardNet() {
    constexpr int kCells = 32;
    const auto isMiddle = [](int cell) { return cell == kCells / 2 || cell == kCells / 2 - 1; };
    const auto reach = [&](int along, int across, bool forward) {
        // Two middle rows at 4 each add 8 per lit column of cells, which is the 8 pixels a cell
        // covers. With 10 lit columns on the left, the left edge comes out at 128 - 80 = 48.
        return isMiddle(across) && (along >= kCells / 2) == forward ? (forward ? 4.0F : -4.0F)
                                                                    : 0.0F;
    };
    const Floats left = grid(kCells, [&](int x, int y) { return reach(x, y, false); });
    const Floats right = grid(kCells, [&](int x, int y) { return reach(x, y, true); });
    const Floats top = grid(kCells, [&](int x, int y) { return reach(y, x, false); });
    const Floats bottom = grid(kCells, [&](int x, int y) { return reach(y, x, true); });
    // Four lit cells give 12 - 6 = 6 for the third class and none gives -6, against 0 for the
    // other two.
    const Floats centre =
        grid(kCells, [&](int x, int y) { return isMiddle(x) && isMiddle(y) ? 3.0F : 0.0F; });
    // The first layer turns its second plane into dark or light: 0 up to 0.35, 1 from 0.4. The
    // eight outputs are the corners' x and y, clockwise from the top left.
    return NetBuilder()
        .convolution(0, 1, 1, {0, 20, 0}, {-7}, {{9, kClip}, {10, Floats{0, 1}}})
        .meanPool(1, 2, 256 / kCells)
        .split(2, {3, 4, 5})
        .dense(3, 6, joined({Floats(2 * centre.size()), centre}), {0, 0, -6})
        .softmax(6, 88)
        .dense(4, 89, joined({left, top, right, top, right, bottom, left, bottom}), Floats(8, 128))
        .dense(5, 91, Floats(2 * centre.size()), {0, 1})
        .build();
}

template <typename Colour>
LYFrame paintPixels(int width, int height, std::uint32_t seed, Colour colourAt) {
    LYFrame frame = LYFrame::allocate(width, height, LYFrameFormat::BGRA, LYFrameType::Camera);
    // This engine treats seed 0 as 1, so the 1 added keeps scenes 0 and 1 different.
    std::minstd_rand random(seed + 1);
    std::uint8_t* byte = frame.data;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int noise = static_cast<int>(random() % 3) - 1;
            for (const int level : colourAt(x, y)) {
                *byte++ = static_cast<std::uint8_t>(std::clamp(level + noise, 0, 255));
            }
            *byte++ = 255;
        }
    }
    return frame;
}

} // namespace

ModelNets tinyNets(float attackScore) {
    return {.proposal = proposalNet(),
            .refinement = refinementNet(),
            .landmarks = landmarkNet(),
            .quality = constantNet(3, {{10, {0.5F}}}),
            .eye = eyeNet(),
            .antiSpoof = attackNet(attackScore),
            .card = cardNet()};
}

NetFiles attackNet(float score) {
    return constantNet(3, {{20, {0, score}}});
}

kface::Points neutralLandmarks() {
    // For the landmarks from 38 on, the row of the mean shape that lies where their role does.
    constexpr std::size_t kFirstMoved = 38;
    constexpr std::array<std::size_t, 46> kRows{
        42, 43, 44, 45, 46, 51, 52, 53, 54, 58, 59, 60, 61, 62, 66, 67, 69, 70, 71, 73, 75, 76, 78,
        79, 80, 82, 41, 40, 39, 38, 50, 49, 48, 47, 68, 72, 74, 77, 81, 83, 55, 65, 56, 64, 57, 63};
    kface::Points points(kface::STD_LANDMARK_NORM.begin(), kface::STD_LANDMARK_NORM.end());
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        // The rows are a permutation of 38 to 83, read from the constant because `points` is
        // already partly overwritten.
        points[kFirstMoved + i] = kface::STD_LANDMARK_NORM[kRows[i]];
    }
    // Filling the tracking box exactly keeps a tracked face from growing or shrinking.
    for (kface::Point& point : points) {
        // An x of 0.5 lands at 6 + 0.454545 * 110 = 56, the middle of the crop.
        point = {6 + (point.x - 0.045455F) * 110, 10 + (point.y - 0.090909F) * 111.65F};
    }
    return points;
}

LYFrame paint(const FaceScene& scene) {
    return paintPixels(scene.width, scene.height, scene.noiseSeed, [&scene](int x, int y) {
        // Strictly less, so side 0 paints nothing and side 180 reaches 89 pixels to either side of
        // the centre.
        const bool isFace =
            2 * std::max(std::abs(x - scene.centreX), std::abs(y - scene.centreY)) < scene.side;
        return !isFace ? kGround : scene.eyesClosed ? kClosedEyedFace : kOpenEyedFace;
    });
}

LYFrame paint(const CardScene& scene) {
    return paintPixels(scene.width, scene.height, scene.noiseSeed, [&scene](int x, int y) {
        const kface::Rect& card = scene.card;
        if (x < card.x1 || x >= card.x2 || y < card.y1 || y >= card.y2) {
            return kGround;
        }
        // A checkerboard of 4-pixel squares: contrast 60 gives levels 220 and 160.
        const int level =
            kCardLevel + ((x / 4 + y / 4) % 2 == 0 ? scene.contrast / 2 : -scene.contrast / 2);
        return Bgr{level, level, level};
    });
}

LYFrame storedWithRotation(const LYFrame& uprightBgra, int rotation) {
    LYFrame frame = uprightBgra;
    for (int turned = 0; turned < rotation; turned += 90) {
        LYFrame next = LYFrame::allocate(frame.height, frame.width, frame.format, frame.type);
        for (int y = 0; y < next.height; ++y) {
            for (int x = 0; x < next.width; ++x) {
                // Each pass is a quarter turn anticlockwise: the top right pixel goes to the top
                // left, and 480 x 640 becomes 640 x 480. Turning clockwise by `rotation` undoes
                // it.
                std::copy_n(frame.data + 4 * (x * frame.width + frame.width - 1 - y), 4,
                            next.data + 4 * (y * next.width + x));
            }
        }
        frame = next;
    }
    frame.rotation = rotation;
    return frame;
}

} // namespace kestova::test
