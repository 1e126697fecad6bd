#pragma once

#include <cstdint>

namespace kestova {

enum class LYResultCode : std::int32_t {
    Success = 0,
    /// The anti-spoof score was above its threshold. The document engine never gives this.
    SpoofSuspected = 1,
};

/// The comment on each event tells its text.
enum class LYEventCode : std::int32_t {
    /// The position in the list of the action that comes next.
    ActionAnnounced = -10,
    /// The action's position.
    ActionCompleted = -11,
    /// The message code, a separator, and the attribute log since the last such event.
    AttributeLog = -12,
    /// The names of the attribute log's columns. Sent at configuration.
    AttributeLogKeys = -13,
    /// The action's position.
    ActionStarted = -14,
    /// "#RRGGBB", or empty for a code outside the palette.
    ShowColor = -15,
    /// "0". The face was lost during a Scale or a Glimra action.
    ActionReset = -16,
};

/// The bytes are always an empty text, with a count of 0.
using LYEventHandler = void (*)(void* context, LYEventCode code, const char* text,
                                const char* bytes, std::int32_t byteCount);

/// Where a value lies against a range.
enum class LYRange : std::int32_t { NotFinite = -2, Below = -1, Inside = 0, Above = 1 };

} // namespace kestova
