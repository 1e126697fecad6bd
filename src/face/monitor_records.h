#pragma once

#include "core/log/log_monitor.h"
#include "platform/runtime/clock.h"

#include <QLatin1StringView>
#include <QVariantMap>

#include <optional>

namespace kestova {

/// The names of the face flow's monitor records.
namespace face_record {

inline constexpr QLatin1StringView kEntrySdk{"entrySDK"};
inline constexpr QLatin1StringView kCallbackVerifySystem{"callbackVerifySystem"};
inline constexpr QLatin1StringView kExitSdk{"exitSDK"};
inline constexpr QLatin1StringView kModuleEnter{"ktech_enter"};
inline constexpr QLatin1StringView kModuleExit{"ktech_exit"};

inline constexpr QLatin1StringView kAlertAppear{"alertAppear"};
inline constexpr QLatin1StringView kAlertChoose{"alertChoose"};

inline constexpr QLatin1StringView kEnterDetectionStart{"enterDetectionStart"};
inline constexpr QLatin1StringView kEnterDetectionEnd{"enterDetectionEnd"};
inline constexpr QLatin1StringView kInitAlgoResult{"initAlgoResult"};
inline constexpr QLatin1StringView kConfigAlgo{"configAlgo"};
inline constexpr QLatin1StringView kImageCaptureStart{"imageCaptureStart"};
inline constexpr QLatin1StringView kImageCaptureEnd{"imageCaptureEnd"};
inline constexpr QLatin1StringView kActionPrompt{"actionPrompt"};
inline constexpr QLatin1StringView kFaceInfoKey{"faceInfoKey"};
inline constexpr QLatin1StringView kFaceStatusChange{"faceStatusChange"};
inline constexpr QLatin1StringView kFrameRate{"ktech_lynra_face_fps"};

inline constexpr QLatin1StringView kLivenessDetectStart{"livenessDetectStart"};
inline constexpr QLatin1StringView kLivenessDetectEnd{"livenessDetectEnd"};
inline constexpr QLatin1StringView kChallengeStart{"challengeStart"};
inline constexpr QLatin1StringView kPosDetectEnd{"posDetectEnd"};
inline constexpr QLatin1StringView kMotionEnd{"motionEnd"};
inline constexpr QLatin1StringView kChallengeEnd{"challengeEnd"};
inline constexpr QLatin1StringView kGlimraDetectStart{"glimraDetectStart"};
inline constexpr QLatin1StringView kGlimraDetectEnd{"glimraDetectEnd"};

inline constexpr QLatin1StringView kImageUploadStart{"imageUploadStart"};
inline constexpr QLatin1StringView kImageUploadEnd{"imageUploadEnd"};

// Details that several records share.
inline constexpr QLatin1StringView kModuleKey{"module"};
inline constexpr QLatin1StringView kFaceModule{"kface"};
inline constexpr QLatin1StringView kTimeCostKey{"timecost"};
inline constexpr QLatin1StringView kSuccess{"Success"};

} // namespace face_record

/// Writes the event `name`, with its use case and level if it has them. `param3` is
/// usually the retry count.
void writeFaceRecord(const KestovaLogMonitor& monitor, const QString& name, const QVariant& param3,
                     const std::optional<QVariantMap>& details = std::nullopt);

/// The milliseconds since `start`, as the records carry them.
QString timeCostSince(Clock::TimePoint start);

} // namespace kestova
