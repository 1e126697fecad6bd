#pragma once

#include "core/util/json_mapping.h"
#include "face/config/records.h"
#include "face/config/tips.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace kestova {

/// The values of `NVXLynraRemoteConfig::ui` that have tasks.
enum class FaceUi : qint64 {
    Quince = 992,
    /// Its tasks come from the host.
    Marlow = 993,
    MultiAction = 994,
};

/// What the screens need to know of one liveness action.
struct FaceActionEntry {
    int index = 0;
    QString name;

    static constexpr auto fields() {
        return std::tuple{field("index", &FaceActionEntry::index),
                          field("name", &FaceActionEntry::name)};
    }
};

/// The face configuration: the protocol's "ioscfg" over these defaults. It never changes during a
/// session.
struct NVXLynraRemoteConfig {
    NVXLynraSceneEnv sceneEnv;
    NVXLynraNavigatePage navi;
    NVXLynraCollect coll;
    /// Both as the server sent them, for the engine service.
    QVariantMap upload;
    QVariantMap algorithm;
    NVXLynraTips faceTips = NVXLynraTips::mosaicConfig();
    /// Chooses no key: only an "env" that the server really sent does.
    qint64 env = 1;
    qint64 ui = static_cast<qint64>(FaceUi::Quince);
    QString sdkVersion = u"6.6"_s;
    NVXLynraVideo video;

    static NVXLynraRemoteConfig defaultConfig() { return {}; }

    /// Text that is absent or no JSON object changes nothing.
    static void loadFromJSON(const std::optional<QString>& json, NVXLynraRemoteConfig& toObject);

    /// The liveness actions among the algorithm settings, in their order.
    std::vector<FaceActionEntry> livenessActions() const;

    static constexpr auto fields() {
        using Self = NVXLynraRemoteConfig;
        return std::tuple{
            field("sceneEnv", &Self::sceneEnv),
            field("navi", &Self::navi),
            field("coll", &Self::coll),
            wholeField("upload", &Self::upload),
            wholeField("algorithm", &Self::algorithm),
            field("faceTips", &Self::faceTips),
            field("env", &Self::env),
            field("ui", &Self::ui),
            field("sdkVersion", &Self::sdkVersion),
            field("video", &Self::video),
        };
    }
};

} // namespace kestova
