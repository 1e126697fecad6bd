#pragma once

#include <QString>

// The names of this module's classes in the class registry.
namespace kestova::document {

inline constexpr QLatin1StringView kPreCheckTask{"OstraKDocPreCheckTask"};
inline constexpr QLatin1StringView kModelFileCheckTask{"KSVModleFileCheckTask"};
inline constexpr QLatin1StringView kPresentTask{"OstraKDocPresentTask"};
inline constexpr QLatin1StringView kPresentCaptureViewTask{"OstraKDocPresentCaptureViewTask"};
inline constexpr QLatin1StringView kPresentSampleScanViewTask{"KDocPresentSampleScanViewTask"};
inline constexpr QLatin1StringView kPresentFancyScanViewTask{"OstraKDocPresentFancyScanViewTask"};
inline constexpr QLatin1StringView kPresentFancyFrameScanViewTask{
    "OstraKDocPresentFancyFrameScanViewTask"};
inline constexpr QLatin1StringView kPhotographTask{"OstraKDocPhotographTask"};
inline constexpr QLatin1StringView kScanWithVerifyDetectTask{"KDocScanWithVerifyDetectTask"};
inline constexpr QLatin1StringView kFancyDetectTask{"OstraKDocFancyDetectTask"};
inline constexpr QLatin1StringView kUploadTask{"OstraKDocUploadTask"};

inline constexpr QLatin1StringView kMosaicBaseView{"OstraKSVMosaicBaseView"};
inline constexpr QLatin1StringView kMosaicBottomView{"OstraKSVMosaicBottomView"};
inline constexpr QLatin1StringView kCameraView{"OstraKSVCameraView"};
inline constexpr QLatin1StringView kPassportCameraView{"OstraKSVPassportCameraView"};
inline constexpr QLatin1StringView kNoframeCameraView{"OstraKSVNoframeCameraView"};
inline constexpr QLatin1StringView kFancyScanView{"OstraKSVFancyScanCameraView"};
inline constexpr QLatin1StringView kFancyFrameScanView{"OstraKSVFancyFrameScanCameraView"};

} // namespace kestova::document
