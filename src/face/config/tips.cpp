#include "face/config/tips.h"

#include "authengine/response.h"
#include "face/utils.h"
#include "platform/runtime/literals.h"

namespace kestova {
namespace {

/// Empty for a null key.
QString text(const char* key) {
    return key ? NVXLynraUtils::localizedStringForKey(QLatin1StringView(key)) : QString();
}

NVXLynraAlertConfig alert(NVXResultType result, const char* title, const char* message,
                          const char* leftButton, const char* rightButton) {
    return {text(title), text(message), text(leftButton), text(rightButton),
            static_cast<qint64>(result)};
}

} // namespace

NVXLynraTips NVXLynraTips::mosaicConfig() {
    using enum NVXResultType;
    return {
        .unsurpportAlert = alert(DeviceUnsupported, "kface_device_unsupport_msg", nullptr, nullptr,
                                 "kface_device_unsupport_got_it"),
        .systemErrorAlert = alert(SystemError, "system_error_title", "system_error_msg", nullptr,
                                  "system_error_got_it"),
        .cameraNoPermissionAlert =
            alert(CameraPermission, "kface_camera_without_permission_title",
                  "kface_camera_without_permission_msg", "kface_camera_without_permission_quit",
                  "kface_camera_without_permission_go_settings"),
        .interruptAlert = alert(UserExit, "kface_interrupt_title", "kface_interrupt_msg",
                                "kface_interrupt_close", "kface_interrupt_retry"),
        .timeoutAlert = alert(Timeout, "kface_time_out_title", "kface_time_out_msg",
                              "kface_time_out_quit", "kface_time_out_retry"),
        .failAlert = alert(UserExit, "kface_scan_fail_title", "kface_scan_fail_msg",
                           "kface_scan_fail_quit", "kface_scan_fail_retry"),
        .limitAlert = alert(UserExit, "kface_retry_max_title", "kface_retry_max_msg", nullptr,
                            "kface_retry_max_got_it"),
        .networkErrorAlert = alert(NetworkFailure, "network_error_title", "network_error_msg",
                                   "network_error_exit", "network_error_retry"),
        .exitAlert = alert(UserExit, "kface_user_cancel_title", "kface_user_cancel_msg",
                           "kface_user_cancel_quit", "kface_user_cancel_stay"),

        .topText_noface = text("kface_no_face"),
        .topText_rectwidth = text("kface_distance_too_far"),
        .topText_max_rectwidth = text("kface_distance_too_close"),
        .topText_integrity = text("kface_not_in_center"),
        .topText_pitch = text("kface_bad_pitch"),
        .topText_yaw = text("kface_bad_yaw"),
        .topText_blur = text("kface_is_moving"),
        .topText_light = text("kface_bad_brightness"),
        .topText_quality = text("kface_bad_quality"),
        .topText_openness = text("kface_bad_eye_openness"),
        .topText_blink = text("kface_blink_openness"),
        .topText_stay = text("kface_stack_time"),
        .topText_headup = text("kface_head_up"),
        .topText_headright = text("kface_head_right"),
        .topText_headdown = text("kface_head_down"),
        .topText_headleft = text("kface_head_left"),
        .topText_openmouth = text("kface_mouth_open"),
        .brandTip = NVXLynraUtils::localizedTextForKey(u"Powered by KESTOVA"_s, {}),

        .topText_perfect = text("kface_challenge_end"),
        .sceneText = text("kface_marlow_scan_face"),
        .marlow_liftPhone = text("kface_marlow_lift_phone"),
        .marlow_showFace = text("kface_marlow_show_face"),
    };
}

} // namespace kestova
