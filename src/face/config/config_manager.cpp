#include "face/config/config_manager.h"

#include "core/settings/mutable_setting.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"

namespace kestova {

NVXLynraBioRuxConfigManager::NVXLynraBioRuxConfigManager(const QString& protocol)
    : wxBioSecPublicKey_(KestovaMutableSetting::getInstance().onlinePubKey()) {
    const QVariantMap envelope = getDictfrom(protocol).value_or(QVariantMap());
    const QVariantMap content =
        getDictfrom(textValue(envelope.value(u"content"_s))).value_or(QVariantMap());

    if (const QVariant mode = content.value(u"sampleMode"_s); isNumber(mode)) {
        sampleMode_ = intValue(mode);
    }
    ruxToken_ = textValue(content.value(u"token"_s));
    ioscfg_ = textValue(content.value(u"ioscfg"_s));

    auto config = NVXLynraRemoteConfig::defaultConfig();
    NVXLynraRemoteConfig::loadFromJSON(ioscfg_, config);
    ruxConfig_ = std::make_shared<const NVXLynraRemoteConfig>(std::move(config));
    priKeySwitch();
}

std::optional<QVariantMap> NVXLynraBioRuxConfigManager::getDictfrom(
    const std::optional<QString>& json) {
    return json ? parseJsonObject(json->toUtf8()) : std::nullopt;
}

void NVXLynraBioRuxConfigManager::priKeySwitch() {
    const auto settings = getDictfrom(ioscfg_);
    if (settings && integerValue(settings->value(u"env"_s)) != 0) {
        setTestPubKey();
    }
}

void NVXLynraBioRuxConfigManager::setTestPubKey() {
    wxBioSecPublicKey_ = KestovaMutableSetting::getInstance().testPubKey();
}

} // namespace kestova
