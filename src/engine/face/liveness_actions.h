#pragma once

#include "engine/records/face_records.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestova {

/// An action of an unknown kind never completes; the session's time-out ends it.
enum class ActionKind { Unknown, Blink, HeadMove, MouthOpen, ColorFlash, Scale };

ActionKind kindOf(const LYLiveness_action& action);

/// The prompt for a position on the clock face.
LYFaceMessage headMoveMessage(int direction);

/// How far the head has come from the pose `attr.p0`, `attr.y0` in the action's direction; 1
/// completes the move. 0 for a direction outside 0 to 10, and for a threshold of 0.
float calculateBallPercent(const LYFaceAttr& attr, const LYLiveness_action& action);

/// The colours of a flash, one per frame, between two runs of grey.
std::vector<std::string> generateColorVector(const LYLiveness_action& action);

/// Unlike `split`, gives no piece for an empty text and none after a trailing delimiter.
std::vector<std::string> stringSplit(std::string_view text, std::string_view delimiter);

} // namespace kestova
