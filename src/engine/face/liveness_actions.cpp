#include "engine/face/liveness_actions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace kestova {
namespace {

/// Positions on the clock face. The three without a name measure pitch in either direction.
enum Direction {
    Up = 0,
    UpRight = 1,
    Right = 3,
    DownRight = 4,
    Down = 6,
    DownLeft = 7,
    Left = 9,
    UpLeft = 10
};

constexpr std::size_t kGreyFrames = 5;
constexpr std::string_view kGrey = "#808080";
constexpr long kColorCodes = 26;

std::string_view colorOf(const std::string& code) {
    switch (std::strtol(code.c_str(), nullptr, 10) % kColorCodes) {
    case 2:
        return "#FFFF00";
    case 4:
        return "#FFFFFF";
    case 9:
        return "#FF0000";
    case 14:
        return "#FF00FF";
    case 16:
        return "#000000";
    case 20:
        return "#00FF00";
    case 24:
        return "#00FFFF";
    case 25:
        return "#0000FF";
    default:
        return "";
    }
}

float headMoveProgress(const LYFaceAttr& attr, const LYLiveness_action& action) {
    const bool movedUp = attr.pitch < attr.p0;
    const bool movedRight = attr.yaw < attr.y0;
    const float pitch =
        (attr.pitch - attr.p0) / (movedUp ? action.headMove_up : action.headMove_down);
    const float yaw =
        (attr.yaw - attr.y0) / (movedRight ? action.headMove_right : action.headMove_left);
    const float diagonal = std::sqrt((pitch * pitch + yaw * yaw) * 0.5F);

    // A diagonal is content with either of its two directions.
    switch (action.headMove_orientation) {
    case Up:
        return movedUp ? pitch : 0;
    case Down:
        return !movedUp ? pitch : 0;
    case Right:
        return movedRight ? yaw : 0;
    case Left:
        return !movedRight ? yaw : 0;
    case UpRight:
        return movedUp || movedRight ? diagonal : 0;
    case DownRight:
        return !movedUp || movedRight ? diagonal : 0;
    case DownLeft:
        return !movedUp || !movedRight ? diagonal : 0;
    case UpLeft:
        return movedUp || !movedRight ? diagonal : 0;
    default:
        return action.headMove_orientation > Up && action.headMove_orientation < UpLeft ? pitch : 0;
    }
}

} // namespace

ActionKind kindOf(const LYLiveness_action& action) {
    const std::string& name = action.name;
    if (name == kActionBlink || name == kLivenessQuillBlink) {
        return ActionKind::Blink;
    }
    if (name == kActionHeadMove) {
        return ActionKind::HeadMove;
    }
    if (name == kActionMouthOpen) {
        return ActionKind::MouthOpen;
    }
    if (name == kActionGlimra || name == kActionQuillGlimra) {
        return ActionKind::ColorFlash;
    }
    return name == kActionScale ? ActionKind::Scale : ActionKind::Unknown;
}

LYFaceMessage headMoveMessage(int direction) {
    using enum LYFaceMessage;
    constexpr std::array kMessages{MoveUp,        MoveUpRight, MoveDown,  MoveRight,
                                   MoveDownRight, MoveDown,    MoveDown,  MoveDownLeft,
                                   MoveDown,      MoveLeft,    MoveUpLeft};
    const auto index = static_cast<std::size_t>(direction);
    return index < kMessages.size() ? kMessages[index] : MoveDown;
}

float calculateBallPercent(const LYFaceAttr& attr, const LYLiveness_action& action) {
    // A threshold of 0 would let the least tremor complete the move.
    const float progress = headMoveProgress(attr, action);
    return std::isfinite(progress) ? std::min(progress, 1.0F) : 0;
}

std::vector<std::string> generateColorVector(const LYLiveness_action& action) {
    std::vector<std::string> colors(kGreyFrames, std::string(kGrey));
    for (const std::string& code : stringSplit(action.color_seq, ",")) {
        colors.emplace_back(colorOf(code));
    }
    colors.insert(colors.end(), kGreyFrames, std::string(kGrey));
    return colors;
}

std::vector<std::string> stringSplit(std::string_view text, std::string_view delimiter) {
    std::vector<std::string> pieces;
    while (!text.empty() && !delimiter.empty()) {
        const std::size_t end = std::min(text.find(delimiter), text.size());
        pieces.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + delimiter.size(), text.size()));
    }
    return pieces;
}

} // namespace kestova
