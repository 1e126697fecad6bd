#pragma once

#include "kestova/export.h"

#include <QString>

namespace kestova {

enum class CameraPosition {
    Unspecified = 0,
    /// Takes the documents.
    Back = 1,
    /// Takes the face.
    Front = 2,
};

/// Puts a picture or a video clip, played in a loop, in the place of the camera at `position`, for
/// machines that have none and for unattended runs. It is cut to the upright frame about its
/// centre. Captures that start afterwards use it, and so does one that is playing an earlier file:
/// that is how a card is turned over. Any thread.
///
/// False, with the reason in `error` and nothing changed, when the file cannot be played.
KESTOVA_EXPORT bool setCameraFile(CameraPosition position, const QString& path,
                                  QString* error = nullptr);

/// Goes back to the machine's own camera.
KESTOVA_EXPORT void clearCameraFile(CameraPosition position);

/// Whether a capture would find a camera at `position`: a file put there, or one of the machine's
/// own. Any thread; the first question waits while the machine's cameras are looked for, some
/// hundredths of a second and at most one second.
KESTOVA_EXPORT bool hasCamera(CameraPosition position);

} // namespace kestova
