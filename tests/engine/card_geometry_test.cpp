/*
 * Checks the card geometry helpers against numbers that can be worked out by hand. Most cases
 * start from one upright card of 198 by 128 pixels. getExtendRect and smoothPoints write their
 * result into the corners passed to them, so those tests hand over a variable and compare it
 * afterwards.
 */
#include "engine/kcard/card_geometry.h"

#include <gmock/gmock.h>

namespace CardCenter {
namespace {

const Corners kCard{{101, 82}, {299, 82}, {299, 210}, {101, 210}};

TEST(CardGeometry, BoxesLieOnAGridOfFourInsideTheImage) {
    EXPECT_EQ(getRoiRect(kCard, 400, 300), (Rect{96, 76, 204, 136}));
    EXPECT_EQ(getRoiRect({{7, -20}, {900, 5}, {390, 298}, {9, 9}}, 400, 300),
              (Rect{0, 0, 400, 300}));
    EXPECT_LT(getRoiRect(Corners(4, {3e38F, 3e38F}), 400, 300).width, 0);

    Corners corners = kCard;
    EXPECT_EQ(getExtendRect(corners, 400, 300, 0.15F), (Rect{64, 56, 268, 176}));
    EXPECT_EQ(corners, (Corners{{71, 62}, {329, 102}, {329, 190}, {71, 230}}));
}

TEST(CardGeometry, SmoothingAveragesTheShapeButFollowsThePosition) {
    Corners corners{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Corners shape = smoothPoints({}, corners);
    corners = {{100, 100}, {130, 100}, {130, 110}, {100, 110}};
    // The widths 10 and 30 average to 20, while the centre comes from the new corners alone: 115
    // minus and plus 10 gives 105 and 125.
    smoothPoints(shape, corners);
    EXPECT_EQ(corners, (Corners{{105, 100}, {125, 100}, {125, 110}, {105, 110}}));
}

TEST(CardGeometry, MeasuresMovementDistanceIntegrityAndPose) {
    EXPECT_FLOAT_EQ(
        movePointsScore({{9, 9}, {30, 1}, {50, 50}, {5, 40}}, {{0, 0}, {30, 0}, {30, 40}, {0, 40}}),
        0.02F);
    EXPECT_FLOAT_EQ(getCardDistance(kCard, 400, 300), 0.5F - 204 * 136 / 120000.0F);
    EXPECT_FLOAT_EQ(getCardIntegrity(kCard, 400, 300), 82.0F / 400);
    // The right side at 299 lies 9 pixels beyond a width of 290, so the smallest margin turns
    // negative.
    EXPECT_FLOAT_EQ(getCardIntegrity(kCard, 290, 300), -9.0F / 290);

    EXPECT_FLOAT_EQ(getCardPose({{10, 0}, {90, 0}, {100, 50}, {0, 50}}).pitch, -0.2F);
    EXPECT_FLOAT_EQ(getCardPose({{0, 5}, {90, 0}, {90, 50}, {0, 45}}).yaw, 0.25F);
    EXPECT_NEAR(getCardPose({{0, 0}, {30, 40}, {22, 46}, {-8, 6}}).roll, 36.87, 0.01);
}

} // namespace
} // namespace CardCenter
