#pragma once

#include "authengine/response.h"
#include "platform/runtime/literals.h"

#include <QString>

namespace kestova {

/// A way in which a document session ends without a document.
struct DocExitScene {
    NVXResultType result;
    QLatin1StringView subCode;
    QLatin1StringView subMessage;
};

/// The camera may not be used, or has gone.
inline constexpr DocExitScene kDocCameraRefused{NVXResultType::CameraPermission, "K2001"_L1,
                                                "Failed to access the camera"_L1};
/// The user gave up on a model file that could not be had.
inline constexpr DocExitScene kDocModelUnavailable{NVXResultType::CameraPermission, "K2001"_L1,
                                                   "Failed Download Model"_L1};
/// The host's view controller is gone, or on no screen.
inline constexpr DocExitScene kDocNoScreen{NVXResultType::SystemError, kSystemErrorSubCode,
                                           kSystemErrorSubMessage};

inline constexpr DocExitScene kDocPhotographQuit{NVXResultType::UserExit, "K2002"_L1,
                                                 "Are you sure to quit?"_L1};
inline constexpr DocExitScene kDocScanQuit{NVXResultType::UserExit, ""_L1, ""_L1};
/// The engine did not start, or the page was configured to capture nothing.
inline constexpr DocExitScene kDocEngineFailure{NVXResultType::SystemError, "K7077"_L1,
                                                "algorithm init fail"_L1};

/// The user did not send the page again after a failed upload.
inline constexpr DocExitScene kDocNetworkQuit{NVXResultType::UserExit, "K2003"_L1,
                                              "Not connected to Internet"_L1};
/// The user did not capture the page again after the server rejected its picture.
inline constexpr DocExitScene kDocQualityQuit{NVXResultType::UserExit, "K2007"_L1,
                                              "Quality check failed"_L1};
/// The server failed the document, for whatever reason.
inline constexpr DocExitScene kDocServerFailure{NVXResultType::ServerRejection, "K2006"_L1,
                                                "Too many attempts"_L1};
/// The server rejected the page once more than its retry limit allows.
inline constexpr DocExitScene kDocRetryLimit{NVXResultType::RetryLimit, "K2006"_L1,
                                             "Too many attempts"_L1};

} // namespace kestova
