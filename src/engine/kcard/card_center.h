#pragma once

#include "engine/model/bytes.h"

#include <array>
#include <cstdint>

/// The entries of the one card detector that the process has. Calls must not overlap.
namespace CardCenter {

/// x and y of the top-left, top-right, bottom-right and bottom-left corners.
using Quad = std::array<float, 8>;

/// One frame's findings. Blur, light and pose are measured from a card's second frame on.
struct CardScan {
    bool has_doc = false;
    /// In fractions of the upright frame; written only with a card.
    Quad corners{};
    /// High when sharp; near 0 while the card moves.
    float blur = 0;
    /// 1 less the light spot.
    float reflection = 0;
    /// Neither is measured: a scan sets both to 1.
    float occlusion = 0;
    float shadow = 0;
    float integrity = 0;
    float distance = 0;
    float pitch = 0;
    float yaw = 0;
    float roll = 0;
    /// The share of glaring pixels around the card.
    float lightSpot = 0;
    /// The card has shown a portrait in the last frames.
    bool face = false;
};

/// Replaces the detector. When the model does not load there is none afterwards.
bool init(kestova::ByteView model);

/// Looks for the card, or follows it, within `region`: four points in frame pixels, which are left
/// divided by the frame's size, or null for the whole frame. One or two channels mean NV21, three
/// BGR and four BGRA; `rotation` is clockwise.
///
/// Leaves `out` and `region` alone when there is no detector or an argument is bad.
void cardscan(const std::uint8_t* frame, int width, int height, int channels, CardScan& out,
              Quad* region, int rotation);

void release();

} // namespace CardCenter
