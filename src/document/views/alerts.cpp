/*
 * Turns an alert type into a finished alert: a table row gives up to four text keys, the keys are
 * looked up as texts, and the caller's two actions are tied to the left and right buttons. The
 * camera permission alert takes the same path with its own keys. Nothing is kept between calls, so
 * each alert takes its texts from the lookup at the time it is built.
 */
#include "document/views/alerts.h"

#include "document/views/theme.h"
#include "platform/runtime/literals.h"

namespace kestova {
namespace {

/// Strings keys; an empty one stands for no text.
struct AlertKeys {
    QLatin1StringView title;
    QLatin1StringView message;
    QLatin1StringView left;
    QLatin1StringView right;
};

// The server's complaints about a picture share this pair of buttons, so a row made with it
// differs from the others in title and message alone.
constexpr AlertKeys retryOrClose(QLatin1StringView title, QLatin1StringView message) {
    return {title, message, kDocCloseKey, "kdoc_dialog_retry"_L1};
}

constexpr AlertKeys quitOrStay(QLatin1StringView message) {
    return {"kdoc_user_cancel_title"_L1, message, "kdoc_user_cancel_quit"_L1,
            "kdoc_user_cancel_stay"_L1};
}

using enum DocAlertType;

// The order of the rows has no meaning, since the search compares types. A row may leave out its
// last key: SystemError names three, so its right key stays empty and that alert has one button.
// Empty has no row, and the search for it runs to the end.
constexpr std::pair<DocAlertType, AlertKeys> kKeysByType[] = {
    {SystemVersion,
     {"alert_system_version_title"_L1, "alert_system_version_content"_L1, "alert_exit"_L1}},
    {SystemError, {"system_error_title"_L1, "system_error_msg"_L1, "system_error_got_it"_L1}},
    {UserCancel, quitOrStay("kdoc_user_cancel_msg"_L1)},
    {UserCancelWithoutMessage, quitOrStay({})},
    {Timeout,
     {"alert_timeout_title"_L1, "alert_timeout_content"_L1, "alert_timeout_quitbutton"_L1,
      "alert_timeout_retrybutton"_L1}},
    {UnknownQuality, retryOrClose("kdoc_unknow_title"_L1, "kdoc_unknow_msg"_L1)},
    {RetryLimit, {"kdoc_retry_max_title"_L1, "kdoc_retry_max_msg"_L1, "kdoc_retry_max_got_it"_L1}},
    {NetworkError,
     {"network_error_title"_L1, "network_error_msg"_L1, "network_error_exit"_L1,
      "network_error_retry"_L1}},
    {Interruption,
     {"alert_interruption_title"_L1, "alert_interruption_content"_L1, kDocCloseKey,
      "alert_sure_to_quit_continuebutton"_L1}},
    {Blur, retryOrClose("kdoc_blur_title"_L1, "kdoc_blur_msg"_L1)},
    {Exposure, retryOrClose("kdoc_exposure_title"_L1, "kdoc_exposure_msg"_L1)},
    {NoFace, retryOrClose("kdoc_noface_title"_L1, "kdoc_noface_msg"_L1)},
    {NoDocument, retryOrClose("kdoc_no_document_title"_L1, "kdoc_no_document_msg"_L1)},
    {WrongDocument, retryOrClose("kdoc_wrong_document_title"_L1, "kdoc_wrong_document_msg"_L1)},
    {ExpiredDocument,
     retryOrClose("kdoc_expired_document_title"_L1, "kdoc_expired_document_msg"_L1)},
    {Imperfect, retryOrClose("kdoc_imperfect_title"_L1, "kdoc_imperfect_msg"_L1)},
};

constexpr AlertKeys kPermissionKeys{
    "kdoc_camera_permission_title"_L1, "kdoc_camera_permission_msg"_L1,
    "kdoc_camera_permission_not_allow"_L1, "kdoc_camera_permission_settings"_L1};

constexpr QLatin1StringView kFallbackButtonTitle{"Close"};

// An empty key must not reach the lookup. It gives a null string here, which alertOf reads as a
// missing button, or as a missing message for UserCancelWithoutMessage.
QString textOf(QLatin1StringView key) {
    return key.isEmpty() ? QString() : OstraKDocLocalizedString::localizedStringWithKey(key);
}

Alert alertOf(const AlertKeys& keys, const Work& leftAction, const Work& rightAction) {
    // The left button goes in first, and the alert keeps this order. Each action stays with its
    // title, so dropping one button cannot shift the other's action.
    Alert alert{textOf(keys.title),
                textOf(keys.message),
                {{textOf(keys.left), leftAction}, {textOf(keys.right), rightAction}}};
    // Goes by the text found, not by the key, so a key whose text is empty also loses its button,
    // and the action passed for it goes too.
    std::erase_if(alert.buttons, [](const AlertButton& button) { return button.title.isEmpty(); });
    if (alert.buttons.empty()) {
        // The title is a literal and not a key, because this branch is reached just when the
        // lookups gave no text for either button.
        alert.buttons.push_back({kFallbackButtonTitle, leftAction});
    }
    return alert;
}

} // namespace

Alert OstraKDocAlertController::createAlertWithType(DocAlertType type, const Work& leftBtnAction,
                                                    const Work& andRightBtnAction) {
    for (const auto& [knownType, keys] : kKeysByType) {
        if (knownType == type) {
            return alertOf(keys, leftBtnAction, andRightBtnAction);
        }
    }
    // Bypasses alertOf, so the fallback button is not added here.
    return {};
}

Alert OstraKDocAlertController::createPermissionAlert(const Work& notAllow,
                                                      const Work& openSettings) {
    return alertOf(kPermissionKeys, notAllow, openSettings);
}

} // namespace kestova
