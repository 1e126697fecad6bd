#pragma once

#include <QLatin1StringView>

/// Why the face flow showed an alert. The monitor records name the scene, and the first four give
/// an exit its sub-code; leaving any other counts as the user's quit.
namespace kestova::face_scene {

inline constexpr QLatin1StringView kCameraPermission{"cameraPermission"};
inline constexpr QLatin1StringView kRetryLimit{"retryLimit"};
inline constexpr QLatin1StringView kTimeout{"timeout"};
inline constexpr QLatin1StringView kSystemInterrupt{"systemInterrupt"};

inline constexpr QLatin1StringView kBack{"clickXback"};
inline constexpr QLatin1StringView kNetworkFail{"networkFail"};
inline constexpr QLatin1StringView kServerFail{"serverFail"};
inline constexpr QLatin1StringView kLoadAlgorithmError{"loadAlgorithmErr"};
inline constexpr QLatin1StringView kNoCamera{"no camera permission"};
inline constexpr QLatin1StringView kNoScanView{"HXECircularViewFail"};
inline constexpr QLatin1StringView kNoBlob{"generateBlobErr"};

} // namespace kestova::face_scene
