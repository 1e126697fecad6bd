/*
 * Holds the built-in frames as JSON text and parses them on each call; the theme store keeps the
 * result for its lifetime.
 */
#include "core/theme/built_in_layout.h"

#include "platform/runtime/codecs/json.h"

namespace kestova {
namespace {

// Entries refer to one another through "type": "standard_frame" names "OstraKSVCameraView#1",
// whose success image names "KSVImageView#1", which gives "success.png". Renaming a key therefore
// means changing each "type" that uses it. Some types, such as "OstraKSVMosaicBottomView#1", have
// no entry here. Arrays vary in length: "sepPosition" has two numbers in passport variant 1 and
// one in variant 2. Colours stay quoted because JSON has no hexadecimal numbers.
constexpr char kLayout[] = R"({
  "KSVImageView#1": {"image": "success.png"},
  "KSVButton#1": {"image": "kdoc_cancel.png"},
  "KSVButton#2": {"image": "retake.png"},
  "KSVButton#3": {"image": "checkMark.png"},
  "KSVButton#4": {"image": "capture.png"},
  "OstraKSVCameraView#1": {
    "backgroundColor": "0xA6292B30",
    "cameraFrame": [0.5, 0.446, 0.944, 1.6],
    "frameColor": "0xFF6BCDFD",
    "successImageView": {"position": [0.5, 0.5, 0.16], "type": "KSVImageView#1"}
  },
  "OstraKSVPassportCameraView#1": {
    "backgroundColor": "0xA6292B30",
    "cameraFrame": [0.5, 0.435, 0.8, 0.8],
    "sepPosition": [0.5, 0.85],
    "frameColor": "0xFF6BCDFD",
    "successImageView": {"position": [0.5, 0.5, 0.16], "type": "KSVImageView#1"}
  },
  "OstraKSVPassportCameraView#2": {
    "backgroundColor": "0xA6292B30",
    "cameraFrame": [0.5, 0.39, 0.94, 1.424],
    "sepPosition": [0.76],
    "frameColor": "0xFF6BCDFD",
    "successImageView": {"position": [0.5, 0.5, 0.16], "type": "KSVImageView#1"}
  },
  "empty_frame": {
    "type": "OstraKSVMosaicBaseView",
    "cameraView": {"position": [0.5, 0.443, 1, 0.695], "type": "OstraKSVNoframeCameraView#1"},
    "bottomView": {"position": [0.5, 0.895, 1, 0.26], "type": "OstraKSVMosaicBottomView#1"}
  },
  "standard_frame": {
    "type": "OstraKSVMosaicBaseView",
    "cameraView": {"position": [0.5, 0.443, 1, 0.695], "type": "OstraKSVCameraView#1"},
    "bottomView": {"position": [0.5, 0.895, 1, 0.26], "type": "OstraKSVMosaicBottomView#1"}
  },
  "passport_frame": {
    "type": "OstraKSVMosaicBaseView",
    "cameraView": {"position": [0.5, 0.443, 1, 0.695], "type": "OstraKSVPassportCameraView#1"},
    "bottomView": {"position": [0.5, 0.895, 1, 0.26], "type": "OstraKSVMosaicBottomView#1"}
  },
  "passport_half_frame": {
    "type": "OstraKSVMosaicBaseView",
    "cameraView": {"position": [0.5, 0.443, 1, 0.695], "type": "OstraKSVPassportCameraView#2"},
    "bottomView": {"position": [0.5, 0.895, 1, 0.26], "type": "OstraKSVMosaicBottomView#1"}
  }
})";

} // namespace

QVariantMap builtInLayout() {
    // `value` throws when the text does not parse, so a slip in the literal, such as a trailing
    // comma, surfaces at run time when a theme is loaded.
    return parseJsonObject(kLayout).value();
}

} // namespace kestova
