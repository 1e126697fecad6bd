/*
 * Translates between the configuration, the detectors' raw scores and the records that the
 * document engine reports. The configured region is turned to match the stored frame before a
 * scan. Afterwards the scores are copied into attributes and also judged against the configured
 * limits to give a state. The functions keep nothing between calls.
 */
#include "engine/document/doc_state.h"

#include "engine/kcard/card_geometry.h"
#include "engine/support/numbers.h"

#include <optional>

namespace kestova {
namespace {

constexpr float kSimpleScanFaceScore = 100;

/// Nothing for a negative rotation, and for one that is no whole number of quarter turns.
std::optional<std::size_t> quarterTurns(int rotation) {
    // 450 counts as one turn, since 450 % 360 is 90. For -90 and 45 there is no answer.
    const int degrees = rotation % 360;
    if (degrees < 0 || degrees % 90 != 0) {
        return std::nullopt;
    }
    return degrees / 90;
}

// Both limits are excluded, and a value or limit that is not a number gives false.
bool isBetween(float value, float low, float high) {
    return value > low && value < high;
}

LYDocMessage messageFor(const CardCenter::CardScan& card, const LYDocConfig& config) {
    using enum LYDocMessage;
    // The negated comparison makes a value that is not a number fail, where `value < minimum`
    // would let it through.
    const auto fails = [](float value, float minimum) { return !(value >= minimum); };
    if (!card.has_doc) {
        return NoDocument;
    }
    // Unless unchecked, 1 asks for the side with the face and 0 for the side without it.
    if (config.checkFace != LYDocConfig::kFaceUnchecked &&
        config.checkFace != (card.face ? 1 : 0)) {
        return WrongSide;
    }
    if (!isBetween(card.distance, config.distanceMin, config.distanceMax)) {
        // A distance that is not a number is not above the maximum, so it ends up as TooNear.
        return card.distance > config.distanceMax ? TooFar : TooNear;
    }
    if (fails(card.integrity, config.integrityMin)) {
        return Incomplete;
    }
    if (!isBetween(card.pitch, config.pitchMin, config.pitchMax) ||
        !isBetween(card.yaw, config.yawMin, config.yawMax)) {
        return BadAngle;
    }
    if (fails(card.shadow, config.shadowMin)) {
        return Shadow;
    }
    if (fails(card.occlusion, config.occlusionMin)) {
        return Occluded;
    }
    if (fails(card.reflection, config.reflectionMin)) {
        return Reflection;
    }
    return fails(card.blur, config.blurMin) ? Blurred : Passed;
}

} // namespace

LYQuad regionIn(const LYFrame& frame, const LYDocConfig& config) {
    LYQuad region{};
    // A rotation that is no whole quarter turn leaves the region all zeros.
    if (!quarterTurns(frame.rotation)) {
        return region;
    }
    for (std::size_t k = 0; k < region.size(); k += 2) {
        // The corners are fractions stored as x, y pairs. They are turned first and scaled
        // afterwards, because width and height here are those of the stored frame: a turned x of
        // 0.25 in a width of 640 becomes 160.
        const auto [x, y] =
            CardCenter::rotatePoint({config.corners[k], config.corners[k + 1]}, frame.rotation);
        region[k] = x * toFloat(frame.width);
        region[k + 1] = y * toFloat(frame.height);
    }
    return region;
}

LYDocAttr plainAttributes(const LYDocConfig& config) {
    return {.docType = config.docType, .subType = config.subType, .page = config.pageNo};
}

LYDocAttr attributesOf(const CardCenter::CardScan& card, const LYDocConfig& config) {
    LYDocAttr attr = plainAttributes(config);
    attr.blur = card.blur;
    attr.reflection = card.reflection;
    attr.occlusion = card.occlusion;
    attr.shadow = card.shadow;
    attr.integrity = card.integrity;
    attr.distance = card.distance;
    attr.pitch = card.pitch;
    attr.yaw = card.yaw;
    attr.roll = card.roll;
    return attr;
}

LYDocAttr attributesOf(const kdoc::EdgeScan& scan, const LYDocConfig& config) {
    LYDocAttr attr = plainAttributes(config);
    // The scores keep the scan's own order here. Unlike the sides in `update_state`, they are not
    // shifted by the rotation.
    attr.topLineScore = scan.edges[0];
    attr.rightLineScore = scan.edges[1];
    attr.bottomLineScore = scan.edges[2];
    attr.leftLineScore = scan.edges[3];
    attr.faceScore = kSimpleScanFaceScore;
    return attr;
}

LYDocState update_state(const CardCenter::CardScan& card, const LYDocConfig& config) {
    return {.hasDoc = card.has_doc,
            .spot = truncated(card.lightSpot) == 1,
            .points = card.corners,
            .messageCode = messageFor(card, config)};
}

LYDocState update_state(const kdoc::EdgeScan& scan, const LYDocConfig& config, int rotation) {
    const std::optional<std::size_t> turns = quarterTurns(rotation);
    // A side along which no edge shows at all is never found, whatever the threshold: else a
    // threshold of 0, the default, would take a blank frame for a document.
    const auto isFound = [&](std::size_t side) {
        // At a rotation of 90 the top reads edge 1, and the left reads edge (1 + 3) % 4, which is
        // 0. An unsupported rotation scores 0, so no side is found.
        const float score = turns ? scan.edges[(*turns + side) % scan.edges.size()] : 0;
        return score > 0 && score >= config.boundaryThreshold;
    };
    // Document and face are reported as present whatever the scan shows; the four sides carry the
    // real outcome.
    return {.hasDoc = true,
            .hasFace = true,
            .top = isFound(0),
            .right = isFound(1),
            .bottom = isFound(2),
            .left = isFound(3)};
}

} // namespace kestova
