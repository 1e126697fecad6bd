#pragma once

#include "core/util/json_mapping.h"

#include <QString>

#include <optional>

namespace kestova {

struct NVXLynraAlertConfig {
    QString title;
    QString message;
    /// Leaves the session, where the alert has two buttons.
    QString leftButtonText;
    QString rightButtonText;
    /// The task's result when the user leaves through this alert.
    qint64 returnCode = 0;

    static constexpr auto fields() {
        using Self = NVXLynraAlertConfig;
        return std::tuple{
            field("title", &Self::title),
            field("message", &Self::message),
            field("leftButtonText", &Self::leftButtonText),
            field("rightButtonText", &Self::rightButtonText),
            field("returnCode", &Self::returnCode),
        };
    }
};

/// Every text of the face flow that the server may override.
struct NVXLynraTips {
    NVXLynraAlertConfig unsurpportAlert;
    NVXLynraAlertConfig systemErrorAlert;
    NVXLynraAlertConfig cameraNoPermissionAlert;
    NVXLynraAlertConfig interruptAlert;
    NVXLynraAlertConfig timeoutAlert;
    NVXLynraAlertConfig failAlert;
    NVXLynraAlertConfig limitAlert;
    NVXLynraAlertConfig networkErrorAlert;
    NVXLynraAlertConfig exitAlert;

    QString topText_noface;
    QString topText_rectwidth;
    QString topText_max_rectwidth;
    QString topText_integrity;
    QString topText_pitch;
    QString topText_yaw;
    QString topText_blur;
    QString topText_light;
    QString topText_quality;
    QString topText_openness;
    QString topText_blink;
    QString topText_stay;
    QString topText_headup;
    QString topText_headright;
    QString topText_headdown;
    QString topText_headleft;
    QString topText_openmouth;
    QString brandTip;

    // Carried but not shown.
    std::optional<NVXLynraAlertConfig> authorizationAlert;
    QString topText_perfect;
    QString sceneText;
    QString bottomText;
    QString marlow_liftPhone;
    QString marlow_showFace;
    QString marlow_guideTitle;
    QString marlow_guideMsg;

    /// The texts of the theme as it is now.
    static NVXLynraTips mosaicConfig();

    static constexpr auto fields() {
        using Self = NVXLynraTips;
        return std::tuple{
            field("unsurpportAlert", &Self::unsurpportAlert),
            field("systemErrorAlert", &Self::systemErrorAlert),
            field("cameraNoPermissionAlert", &Self::cameraNoPermissionAlert),
            field("interruptAlert", &Self::interruptAlert),
            field("timeoutAlert", &Self::timeoutAlert),
            field("failAlert", &Self::failAlert),
            field("limitAlert", &Self::limitAlert),
            field("networkErrorAlert", &Self::networkErrorAlert),
            field("exitAlert", &Self::exitAlert),
            field("topText_noface", &Self::topText_noface),
            field("topText_rectwidth", &Self::topText_rectwidth),
            field("topText_max_rectwidth", &Self::topText_max_rectwidth),
            field("topText_integrity", &Self::topText_integrity),
            field("topText_pitch", &Self::topText_pitch),
            field("topText_yaw", &Self::topText_yaw),
            field("topText_blur", &Self::topText_blur),
            field("topText_light", &Self::topText_light),
            field("topText_quality", &Self::topText_quality),
            field("topText_openness", &Self::topText_openness),
            field("topText_blink", &Self::topText_blink),
            field("topText_stay", &Self::topText_stay),
            field("topText_headup", &Self::topText_headup),
            field("topText_headright", &Self::topText_headright),
            field("topText_headdown", &Self::topText_headdown),
            field("topText_headleft", &Self::topText_headleft),
            field("topText_openmouth", &Self::topText_openmouth),
            field("brandTip", &Self::brandTip),
            field("authorizationAlert", &Self::authorizationAlert),
            field("topText_perfect", &Self::topText_perfect),
            field("sceneText", &Self::sceneText),
            field("bottomText", &Self::bottomText),
            field("marlow_liftPhone", &Self::marlow_liftPhone),
            field("marlow_showFace", &Self::marlow_showFace),
            field("marlow_guideTitle", &Self::marlow_guideTitle),
            field("marlow_guideMsg", &Self::marlow_guideMsg),
        };
    }
};

} // namespace kestova
