#pragma once

#include <QString>

namespace kestova::sub_code {

// Refusals.
inline constexpr QLatin1StringView kNoFlowId{"K7010"};
/// Missing, no view controller, or outside a navigation controller.
inline constexpr QLatin1StringView kNoViewController{"K7011"};
inline constexpr QLatin1StringView kNoClientConfig{"K7012"};
/// Also when the client configuration has no "factorContext", or is no JSON.
inline constexpr QLatin1StringView kUnknownAuthType{"K7031"};

// Errors of the scheduler.
/// The last call to the server failed, and the user chose to leave.
inline constexpr QLatin1StringView kFinalizeAbandoned{"K7001"};
/// An index names no task, or a task of an unknown type; or native tasks go round in a circle.
inline constexpr QLatin1StringView kUnknownTask{"K7029"};
inline constexpr QLatin1StringView kUnknownServerStep{"K7030"};

// What a native task leaves on the trail.
inline constexpr QLatin1StringView kMissingSessionInput{"K7018"};
inline constexpr QLatin1StringView kValidationDelegated{"K7035"};

// The verdict of a linkup run.
inline constexpr QLatin1StringView kLinkupSuccess{"K9003"};
inline constexpr QLatin1StringView kLinkupFailure{"K9004"};

} // namespace kestova::sub_code
