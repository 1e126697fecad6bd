#pragma once

#include "platform/runtime/lifetime.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace kestova {

/// Members of the header configuration.
inline constexpr QLatin1StringView kHeadAppIdKey{"AppId"};
inline constexpr QLatin1StringView kHeadWorkspaceIdKey{"workspaceId"};
inline constexpr QLatin1StringView kHeadBizParamHeaderKey{"bizParamHeader"};

inline constexpr QLatin1StringView kKitBundleName{"KestovaKit.bundle"};

/// The settings of the process. A getter gives the stored value, an empty text included, and
/// otherwise the build's default. Values outlive the run that set them. Safe on any thread.
class KestovaMutableSetting {
public:
    using Text = std::optional<QString>;

    /// The one environment in which the gateway is reached with the test key.
    static constexpr qint64 kTestEnvironment = 1;

    static KestovaMutableSetting& getInstance();

    Text gatewayURL() const { return gatewayURL_.get(); }
    void setGatewayURL(Text url) { gatewayURL_.set(std::move(url)); }
    void setGatewatURL(Text url) { setGatewayURL(std::move(url)); }

    std::optional<QVariantMap> headConfig() const { return config_.get(); }
    void setHeadConfig(std::optional<QVariantMap> config) { config_.set(std::move(config)); }

    qint64 env() const { return env_.get(); }
    void setEnvironment(qint64 env) { env_.set(env); }

    /// The merchant id.
    Text getMid() const { return mid_.get(); }
    void setMid(Text mid) { mid_.set(std::move(mid)); }

    /// The server key of the current environment.
    QString pubkey() const;
    QString onlinePubKey() const;
    void setOnlinePubkey(Text key) { onlinePubkey_.set(std::move(key)); }
    QString testPubKey() const;
    void setTestPubkey(Text key) { testPubkey_.set(std::move(key)); }

    QString bioAuthEngineVersion() const;
    void setBioAuthEngineVersion(Text version) { version_.set(std::move(version)); }

    QString validateRequestOperationType() const;
    void setValidateRequestOperationType(Text type) { validateOperationType_.set(std::move(type)); }
    QString kestovaInitRequestOperationType() const;
    void setKestovaInitRequestOperationType(Text type) { intOperationType_.set(std::move(type)); }

    /// The theme folder; by default the kit bundle. Setting it drops the loaded theme.
    QString getMosaic() const;
    void setMosaic(Text folder);

    /// Kept for the host only: no model is loaded from it.
    Text getdocModelFilePath() const { return docModelFilePath_.get(); }
    void setDocModelFilePath(Text path) { docModelFilePath_.set(std::move(path)); }

    /// The build fixes this version, and the web container has no settings here.
    QString solvoBuildVersion() const;
    void setSolvoBuildVersion(const Text&) {}
    void setWebContainerConfig(const QVariant&) {}

private:
    friend KestovaMutableSetting& immortal<KestovaMutableSetting>();
    KestovaMutableSetting() = default;

    Guarded<Text> gatewayURL_;
    Guarded<std::optional<QVariantMap>> config_;
    Guarded<Text> onlinePubkey_;
    Guarded<Text> testPubkey_;
    Guarded<Text> version_;
    Guarded<Text> validateOperationType_;
    Guarded<Text> intOperationType_;
    Guarded<qint64> env_;
    Guarded<Text> mid_;
    Guarded<Text> mosaicConfigPath_;
    Guarded<Text> docModelFilePath_;
};

} // namespace kestova
