#pragma once

#include <QLatin1StringView>

/// What the face factor and its tasks hand each other in their one pipe dictionary. The engine's
/// own keys, the retry count among them, are in "authengine/keys.h".
namespace kestova::face_pipe {

// From the factor.

/// `std::shared_ptr<const NVXLynraRemoteConfig>`.
inline constexpr QLatin1StringView kRemoteConfig{"NVXLynraRemoteConfig"};
/// `std::shared_ptr<KestovaLogMonitor>`.
inline constexpr QLatin1StringView kMonitor{"KestovaLogMonitor"};
inline constexpr QLatin1StringView kPubkey{"pubkey"};
inline constexpr QLatin1StringView kRuxToken{"rux_token"};
/// The screen's brightness when the session began.
inline constexpr QLatin1StringView kBrightness{"brightness"};
/// The request's extra information.
inline constexpr QLatin1StringView kBizInfo{"bizinfo"};

// From the tasks. The camera service is under kCameraServiceClassName.

inline constexpr QLatin1StringView kModelFilePath{"FACE_MODEL_FILE_PATH"};
/// `std::weak_ptr<NavigationController>`: the face screen, while it is presented.
inline constexpr QLatin1StringView kCurrentViewController{"currentViewController"};
/// `QPointer<QWidget>`, like the next.
inline constexpr QLatin1StringView kCircularView{"HXECircularView"};
/// The scan screen during a capture, the processing overlay after it.
inline constexpr QLatin1StringView kCurrentView{"currentView"};
inline constexpr QLatin1StringView kMineCount{"minecount"};
inline constexpr QLatin1StringView kBestImage{"bestimage"};
inline constexpr QLatin1StringView kUploadContent{"uploadContent"};
inline constexpr QLatin1StringView kAesKeyCipher{"KestovaAesKeyCipher"};

// Read when they are there; only the tasks of another variant would write them.

inline constexpr QLatin1StringView kIsLoginMode{"isLoginMode"};
inline constexpr QLatin1StringView kNeedDarkScreen{"needDarkScreen"};
inline constexpr QLatin1StringView kBestImageQuality{"bestimagequality"};
inline constexpr QLatin1StringView kAsyncUploadContent{"ASYNC_UPLOAD"};

} // namespace kestova::face_pipe
