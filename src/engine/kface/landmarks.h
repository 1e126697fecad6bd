#pragma once

#include "engine/kface/geometry.h"

#include <array>
#include <cstddef>

namespace kface {

inline constexpr std::size_t kLandmarkCount = 106;

/// Left and right are as seen in the picture.
inline constexpr std::size_t kLeftEyeCentre = 74;
inline constexpr std::size_t kRightEyeCentre = 77;
inline constexpr std::size_t kNoseTip = 46;
inline constexpr std::size_t kLeftMouthCorner = 84;
inline constexpr std::size_t kRightMouthCorner = 90;

/// The eye centres, the nose tip and the mouth corners, each pair from left to right.
using KeyPoints = std::array<Point, 5>;

KeyPoints keyPointsOf(const Points& landmarks);

/// The landmarks around an eye or between the lips.
struct Opening {
    using Pair = std::array<std::size_t, 2>;

    Pair corners;
    /// Each an upper point and the one below it.
    std::array<Pair, 3> gaps;
};

inline constexpr Opening kLeftEye{{52, 55}, {{{53, 57}, {54, 56}, {72, 73}}}};
inline constexpr Opening kRightEye{{58, 61}, {{{59, 63}, {60, 62}, {75, 76}}}};
inline constexpr Opening kInnerLips{{96, 100}, {{{97, 103}, {98, 102}, {99, 101}}}};

/// The mean gap over the width, measured on whole pixels. Not finite when the corners coincide.
float openingRatio(const Points& landmarks, const Opening& opening);

/// What the landmark net's offsets are added to, in fractions of its crop. The rows are not in the
/// order of the roles above; the net is trained against the table as it stands.
extern const std::array<Point, kLandmarkCount> STD_LANDMARK_NORM;

/// Where the corners of the previous landmarks' box land in the 112 x 112 tracking crop.
inline constexpr std::array<Point, 4> STD_DST{{{6, 10}, {106, 10}, {106, 111.5F}, {6, 111.5F}}};

/// Where the key points land in the aligned face.
inline constexpr KeyPoints dst_landmarks{{{30.2946F, 51.6963F},
                                          {65.5318F, 51.5014F},
                                          {48.0252F, 71.7366F},
                                          {33.5493F, 92.3655F},
                                          {62.7299F, 92.2041F}}};
inline constexpr int kAlignedWidth = 96;
inline constexpr int kAlignedHeight = 112;

} // namespace kface
