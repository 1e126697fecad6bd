#pragma once

#include "face/config/remote_config.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace kestova {

/// Takes the server's protocol apart. What is missing or malformed keeps its default.
class NVXLynraBioRuxConfigManager {
public:
    explicit NVXLynraBioRuxConfigManager(const QString& protocol);

    /// Absent unless `json` is the text of a JSON object.
    static std::optional<QVariantMap> getDictfrom(const std::optional<QString>& json);

    int sampleMode() const { return sampleMode_; }
    const std::optional<QString>& ruxToken() const { return ruxToken_; }
    const std::optional<QString>& ioscfg() const { return ioscfg_; }
    /// Never null.
    const std::shared_ptr<const NVXLynraRemoteConfig>& ruxConfig() const { return ruxConfig_; }
    /// The server key that wraps the key of every upload.
    const QString& wxBioSecPublicKey() const { return wxBioSecPublicKey_; }

private:
    void priKeySwitch();
    void setTestPubKey();

    int sampleMode_ = 0;
    std::optional<QString> ruxToken_;
    std::optional<QString> ioscfg_;
    std::shared_ptr<const NVXLynraRemoteConfig> ruxConfig_;
    QString wxBioSecPublicKey_;
};

} // namespace kestova
