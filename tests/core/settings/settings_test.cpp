#include "core/settings/device_info.h"
#include "core/settings/mutable_setting.h"
#include "platform/runtime/threads/queues.h"
#include "platform/storage/keychain.h"
#include "support/wait.h"

#include <gmock/gmock.h>

namespace kestova {
namespace {

TEST(Settings, OnlyEnvironmentOneTakesTheTestKeyAndAnEmptyTextIsAValue) {
    auto& settings = KestovaMutableSetting::getInstance();
    ASSERT_NE(settings.testPubKey(), settings.onlinePubKey());
    for (const qint64 env : {1, 2, 0}) {
        settings.setEnvironment(env);
        EXPECT_EQ(settings.pubkey() == settings.testPubKey(), env == 1);
    }

    const QString builtIn = settings.pubkey();
    settings.setOnlinePubkey(u""_s);
    EXPECT_EQ(settings.pubkey(), "");
    settings.setOnlinePubkey(std::nullopt);
    EXPECT_EQ(settings.pubkey(), builtIn);
}

TEST(DeviceInfo, RacingFirstReadsAgreeOnOneStoredFingerprint) {
    const QString service = "ksv-device-fingerprint-service";
    const QString account = "ksv-device-fingerprint-accout";
    ASSERT_TRUE(Keychain::setPassword(service, account, ""));

    const test::Recorder<QString> tokens;
    for (int reader = 0; reader < 8; ++reader) {
        postToGlobal([tokens] { tokens(NVXDeviceInfo::getInstance().wxdidToken()); });
    }
    ASSERT_TRUE(tokens.waitFor(8));

    const QString stored = Keychain::password(service, account).value();
    EXPECT_THAT(stored.toStdString(), testing::MatchesRegex("KSV[0-9A-F]{32}"));
    EXPECT_THAT(tokens.values(), testing::Each(stored));
}

} // namespace
} // namespace kestova
