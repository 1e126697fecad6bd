#pragma once

#include "core/util/json_mapping.h"
#include "platform/runtime/literals.h"

#include <QString>
#include <QVariantList>

#include <optional>

namespace kestova {

struct NVXLynraSceneEnv {
    /// Names the business in the monitor records.
    QString sceneCode = u"stockweb_eku_stock_account_open_mobileClient"_s;
    QString sceneType = u"normal"_s;

    static NVXLynraSceneEnv defaultConfig() { return {}; }

    static constexpr auto fields() {
        using Self = NVXLynraSceneEnv;
        return std::tuple{
            field("sceneCode", &Self::sceneCode),
            field("sceneType", &Self::sceneType),
        };
    }
};

/// Carried but not read.
struct NVXLynraNavigatePage {
    bool enable = false;
    std::optional<QString> url;

    static NVXLynraNavigatePage defaultConfig() { return {}; }

    static constexpr auto fields() {
        using Self = NVXLynraNavigatePage;
        return std::tuple{
            field("enable", &Self::enable),
            field("url", &Self::url),
        };
    }
};

/// The capture settings.
struct NVXLynraCollect {
    /// A retry is offered while there have been fewer than this.
    qint64 retry = 2;
    /// Seconds that one attempt may take.
    qint64 time = 20;
    /// The screen's brightness during a capture, in 255ths.
    qint64 light = 200;
    /// 1 samples pictures for the monitor upload.
    qint64 uploadMonitorPic = 0;
    /// In milliseconds.
    qint64 monitorCaptureInterval = 1000;
    qint64 monitorMaxFrameCount = 10;
    /// Leaves the camera off until the screen is up.
    bool authorization = false;

    // Carried but not read.
    double minangle = -0.6;
    double maxangle = 0.6;
    double near = 0.5;
    double far = 0.28;
    qint64 minlight = 50;
    qint64 imageIndex = 1;
    bool uploadLivePic = true;
    bool progressbar = true;
    bool uploadBestPic = true;
    bool uploadPoseOkPic = true;
    bool uploadBigPic = true;
    qint64 lift_phone_start_time = 3000;
    qint64 quit_button_start_time = 6000;
    bool has_guide = false;
    qint64 mineDscore = 1;
    qint64 mineVideo = 5;
    QVariantList actionMode{u"1"_s};

    static NVXLynraCollect defaulConfig() { return {}; }

    static constexpr auto fields() {
        using Self = NVXLynraCollect;
        return std::tuple{
            field("retry", &Self::retry),
            field("time", &Self::time),
            field("light", &Self::light),
            field("uploadMonitorPic", &Self::uploadMonitorPic),
            field("monitorCaptureInterval", &Self::monitorCaptureInterval),
            field("monitorMaxFrameCount", &Self::monitorMaxFrameCount),
            field("authorization", &Self::authorization),
            field("minangle", &Self::minangle),
            field("maxangle", &Self::maxangle),
            field("near", &Self::near),
            field("far", &Self::far),
            field("minlight", &Self::minlight),
            field("imageIndex", &Self::imageIndex),
            field("uploadLivePic", &Self::uploadLivePic),
            field("progressbar", &Self::progressbar),
            field("uploadBestPic", &Self::uploadBestPic),
            field("uploadPoseOkPic", &Self::uploadPoseOkPic),
            field("uploadBigPic", &Self::uploadBigPic),
            field("lift_phone_start_time", &Self::lift_phone_start_time),
            field("quit_button_start_time", &Self::quit_button_start_time),
            field("has_guide", &Self::has_guide),
            field("mineDscore", &Self::mineDscore),
            field("mineVideo", &Self::mineVideo),
            field("actionMode", &Self::actionMode),
        };
    }
};

/// Carried but not read: the liveness movie has the camera's size and rate.
struct NVXLynraVideo {
    qint64 width = 240;
    qint64 height = 320;
    qint64 duration = 20;
    qint64 bitrate = 131072;
    qint64 fps = 10;
    bool enable = false;

    static NVXLynraVideo defaultConfig() { return {}; }

    static constexpr auto fields() {
        using Self = NVXLynraVideo;
        return std::tuple{
            field("width", &Self::width),       field("height", &Self::height),
            field("duration", &Self::duration), field("bitrate", &Self::bitrate),
            field("fps", &Self::fps),           field("enable", &Self::enable),
        };
    }
};

} // namespace kestova
