#include "orchestration/run_settings.h"

#include "core/log/debug_log.h"
#include "core/log/log_monitor.h"
#include "core/settings/device_info.h"
#include "core/settings/mutable_setting.h"
#include "core/theme/config_center.h"
#include "platform/runtime/literals.h"
#include "platform/storage/bundle.h"
#include "platform/storage/files.h"
#include "platform/storage/user_defaults.h"

#include <QDir>

namespace kestova::orchestration {
namespace {

constexpr QLatin1StringView kStoredKeyHashKey{"KSVKeyHash"};
constexpr QLatin1StringView kStoredPublicKeyKey{"KSVC2SPubKey"};

void applyPublicKey(const QVariantMap& options) {
    QString key = UserDefaults::value(kStoredPublicKeyKey).toString();
    if (key.isEmpty()) {
        key = options.value(kKSVPubkey).toString();
    }
    if (!key.isEmpty()) {
        KestovaMutableSetting::getInstance().setOnlinePubkey(key);
        KestovaMutableSetting::getInstance().setTestPubkey(key);
    }
}

void unpackPages(const std::optional<QString>& zipPath, KSVTesselContext& context) {
    const auto folder =
        zipPath ? BioConfigCenter::sharedInstance().unzipOfflinePackageFile(*zipPath) : QString();
    if (folder) {
        context.addWithKey(kKSVH5OfflinePackage, *folder, kKSVPipeTypeContextKey);
    }
}

std::optional<QString> themeFolder(const QString& theme) {
    if (!theme.endsWith(".zip"_L1)) {
        // A page can choose the name.
        return pathInside(MainBundle::resourcePath(kKitBundleName), theme);
    }
    const auto& center = BioConfigCenter::sharedInstance();
    if (const auto earlier = center.mosaicFilePath()) {
        QDir(*earlier).removeRecursively();
    }
    return center.unzipMosaicFile(theme);
}

} // namespace

void applyFactorContext(const QVariantMap& factorContext) {
    auto& settings = KestovaMutableSetting::getInstance();
    const qint64 environment = integerValue(factorContext.value("ENV"_L1));
    settings.setEnvironment(environment);
    NVXLogMonitor::sharedInstance().setupWithEnv(environment);
    settings.setMid(factorContext.value("keyMeta"_L1).toString());

    const QString hash = factorContext.value("keyHash"_L1).toString();
    const QString key = factorContext.value("C2S_PUB_KEY"_L1).toString();
    if (hash.isEmpty() || key.isEmpty()) {
        return;
    }
    UserDefaults::setValue(kStoredKeyHashKey, hash);
    if (!UserDefaults::setValue(kStoredPublicKeyKey, key)) {
        // The flow needs its key also where nothing can be stored.
        UserDefaults::registerDefault(kStoredPublicKeyKey, key);
    }
}

void applyOptions(const QVariantMap& bizParam, KSVTesselContext& context) {
    QVariantMap options = bizParam;
    options.insert(readKitFile(u"kestova.json"_s));
    auto& settings = KestovaMutableSetting::getInstance();

    applyPublicKey(options);
    if (const auto language = textValue(options.value(kKSVLocaleKey))) {
        NVXDeviceInfo::getInstance().setLanguageName(language);
    }
    unpackPages(textValue(options.value(kKSVH5OffPackageConfigKey)), context);
    const auto theme = textValue(options.value(kKSVMosaicConfigKey));
    settings.setMosaic(theme ? themeFolder(*theme) : std::nullopt);
    if (const auto model = textValue(options.value(kKSVDocModelFile))) {
        settings.setDocModelFilePath(model);
    }
}

void applyAddresses(const KSVTesselContext& context, const QVariantMap& bizParam) {
    const auto text = [&](const QString& key) {
        return textOrNumberValue(context.queryWithKey(key));
    };
    auto& settings = KestovaMutableSetting::getInstance();
    settings.setGatewatURL(text(u"GATEWAY_URL"_s).value_or(QString()));
    settings.setHeadConfig(QVariantMap{
        {kHeadAppIdKey, text(u"APP_ID"_s).value_or(QString())},
        {kHeadWorkspaceIdKey, text(u"WORKSPACE_ID"_s).value_or(u"mocked-workspaceId"_s)},
        {kHeadBizParamHeaderKey, bizParam.value(kKSVCustomHeaderKey, QString())}});
    if (const auto logAddress = text(u"REMOTELOG_URL"_s)) {
        KestovaLogMonitor::setURL(*logAddress);
    }
}

} // namespace kestova::orchestration
