#pragma once

#include "document/config/base_model.h"
#include "document/config/page.h"

#include <optional>
#include <vector>

namespace kestova {

enum class DocCaptureMode : qint64 {
    Photograph = 0,
    ScanWithConfirm = 1,
    FancyScan = 2,
    FancyFrameScan = 3,
};

/// The server's configuration of a document session.
struct KSVPortocolIoscfg : OstraKDocBaseModel<KSVPortocolIoscfg> {
    /// The number of a DocCaptureMode.
    std::optional<qint64> captureMode;
    /// The pages, in the order of their capture.
    std::vector<KSVAlgoCfgModules> modules;
    /// Any value but 0 wraps the blob keys with the test key.
    std::optional<qint64> env;
    /// The JPEG quality, from 0 to 1.
    std::optional<double> ratio;
    std::optional<QString> sceneCode;
    std::optional<qint64> showPowerByKestova;
    std::optional<qint64> uploadMonitorPic;
    std::optional<qint64> monitorMaxFrameCount;
    /// In milliseconds.
    std::optional<qint64> monitorCaptureInterval;

    // Carried but not read.
    std::optional<qint64> showGuidePage;
    std::optional<QString> guidePageUrl;

    bool showsBrand() const { return showPowerByKestova.value_or(0) != 0; }
    bool uploadsMonitorPictures() const { return uploadMonitorPic == 1; }

    static constexpr auto fields() {
        using Self = KSVPortocolIoscfg;
        return std::tuple{
            field("captureMode", &Self::captureMode),
            field("modules", &Self::modules),
            field("env", &Self::env),
            field("ratio", &Self::ratio),
            field("sceneCode", &Self::sceneCode),
            field("showPowerByKestova", &Self::showPowerByKestova),
            field("uploadMonitorPic", &Self::uploadMonitorPic),
            field("monitorMaxFrameCount", &Self::monitorMaxFrameCount),
            field("monitorCaptureInterval", &Self::monitorCaptureInterval),
            field("showGuidePage", &Self::showGuidePage),
            field("guidePageUrl", &Self::guidePageUrl),
        };
    }
};

/// The "content" of the server's protocol.
struct OstraKDocProtocolModel : OstraKDocBaseModel<OstraKDocProtocolModel> {
    KSVPortocolIoscfg ioscfg;
    std::optional<QString> token;
    std::optional<qint64> sampleMode;
    std::optional<qint64> type;

    static constexpr auto fields() {
        using Self = OstraKDocProtocolModel;
        return std::tuple{
            wholeField("ioscfg", &Self::ioscfg),
            field("token", &Self::token),
            field("sampleMode", &Self::sampleMode),
            field("type", &Self::type),
        };
    }
};

/// Where a session stands. All its tasks share one, on the main thread.
struct OstraKDocLocalLogicDataModel {
    /// Empty when the protocol has no pages.
    KSVAlgoCfgModules currentModule;
    /// The place of `currentModule` among the pages.
    std::size_t pageIndex = 0;
    std::optional<qint64> captureMode;
};

} // namespace kestova
