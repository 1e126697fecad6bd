#include "face/config/remote_config.h"

#include "platform/runtime/literals.h"

namespace kestova {

void NVXLynraRemoteConfig::loadFromJSON(const std::optional<QString>& json,
                                        NVXLynraRemoteConfig& toObject) {
    NVXOverrideFromJSON(json.value_or(QString()), toObject);
}

std::vector<FaceActionEntry> NVXLynraRemoteConfig::livenessActions() const {
    std::vector<FaceActionEntry> actions;
    json_mapping::load(actions, algorithm.value(u"liveness_action_combination"_s), false,
                       jsonTypesOf<NVXLynraRemoteConfig>());
    return actions;
}

} // namespace kestova
