/*
 * Resolves each setting when it is asked for: the host's stored value if there is one, else a
 * default from this build or the kit bundle. Nothing is copied at start-up, so a setter takes
 * effect at the next read. The theme folder is the exception that needs more, since a loaded theme
 * has to be dropped with it.
 */
#include "core/settings/mutable_setting.h"

#include "build_settings.h"
#include "core/theme/mosaic_config.h"
#include "platform/storage/bundle.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kDefaultBioAuthEngineVersion{"3.46.0"};
constexpr QLatin1StringView kDefaultValidateOperationType{"com.kestova.khub.qid.verify.pb.v2"};
constexpr QLatin1StringView kDefaultInitOperationType{"com.kestova.khub.qid.init.json"};
constexpr QLatin1StringView kSolvoBuildVersion{"1.2.16.230625103957"};

} // namespace

KestovaMutableSetting& KestovaMutableSetting::getInstance() {
    return immortal<KestovaMutableSetting>();
}

QString KestovaMutableSetting::pubkey() const {
    // Only the value 1 selects the test key; any other number, known or not, gets the online key.
    return env() == kTestEnvironment ? testPubKey() : onlinePubKey();
}

QString KestovaMutableSetting::onlinePubKey() const {
    return onlinePubkey_.get().value_or(build::kOnlinePublicKey);
}

QString KestovaMutableSetting::testPubKey() const {
    return testPubkey_.get().value_or(build::kTestPublicKey);
}

QString KestovaMutableSetting::bioAuthEngineVersion() const {
    return version_.get().value_or(kDefaultBioAuthEngineVersion);
}

QString KestovaMutableSetting::validateRequestOperationType() const {
    return validateOperationType_.get().value_or(kDefaultValidateOperationType);
}

QString KestovaMutableSetting::kestovaInitRequestOperationType() const {
    return intOperationType_.get().value_or(kDefaultInitOperationType);
}

QString KestovaMutableSetting::getMosaic() const {
    // The argument of `value_or` is evaluated first, so the bundle path is looked up even when a
    // folder is set.
    return mosaicConfigPath_.get().value_or(MainBundle::resourcePath(kKitBundleName));
}

// An absent folder returns to the kit bundle. The new theme is read at the next look-up, not here.
void KestovaMutableSetting::setMosaic(Text folder) {
    // In this order, a look-up on another thread cannot keep the old folder's theme loaded.
    mosaicConfigPath_.set(std::move(folder));
    KSVMosaicConfig::clearAllData();
}

QString KestovaMutableSetting::solvoBuildVersion() const {
    return kSolvoBuildVersion;
}

} // namespace kestova
