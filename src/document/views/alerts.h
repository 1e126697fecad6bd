#pragma once

#include "kestova/alert.h"
#include "platform/runtime/threads/work.h"

namespace kestova {

enum class DocAlertType {
    SystemVersion = 0,
    SystemError = 1,
    UserCancel = 2,
    UserCancelWithoutMessage = 3,
    Timeout = 4,
    /// The server rejected the picture for a reason that has no alert of its own.
    UnknownQuality = 5,
    /// Also for any other failure on the server.
    RetryLimit = 6,
    NetworkError = 7,
    Interruption = 8,
    Empty = 9,
    Blur = 10,
    Exposure = 11,
    NoFace = 12,
    NoDocument = 13,
    WrongDocument = 14,
    ExpiredDocument = 15,
    Imperfect = 16,
};

/// Builds the flow's alerts from the theme's texts. A button without a text is left out, but an
/// alert that would then have none keeps its left one: the user always has a way out.
class OstraKDocAlertController {
public:
    OstraKDocAlertController() = delete;

    /// An unknown type gives the empty alert, which has no buttons.
    static Alert createAlertWithType(DocAlertType type, const Work& leftBtnAction,
                                     const Work& andRightBtnAction = {});

    static Alert createPermissionAlert(const Work& notAllow, const Work& openSettings);
};

} // namespace kestova
