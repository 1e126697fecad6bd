#include "core/settings/mutable_setting.h"
#include "face/config/config_manager.h"
#include "face/face_factor.h"
#include "face/pipe_keys.h"
#include "face/tasks/fps_manager.h"
#include "face/utils.h"
#include "platform/runtime/codecs/json.h"
#include "support/fakes/skipping_clock.h"
#include "support/sessions/monitor_records.h"
#include "support/warnings.h"

#include <gmock/gmock.h>

namespace kestova::test {
namespace {

QString jsonText(const QVariantMap& members) {
    return QString::fromUtf8(toJson(members).value());
}

NVXLynraBioRuxConfigManager managerFor(const QVariant& ioscfg) {
    return NVXLynraBioRuxConfigManager(
        jsonText({{u"content"_s, jsonText({{u"token"_s, u"t"_s}, {u"ioscfg"_s, ioscfg}})}}));
}

TEST(FaceConfig, TakesWhatFitsAndKeepsTheDefaultsOfTheRest) {
    const auto config = managerFor(
                            uR"({" ui ": 994, "video": [1, 2],
        "coll": {"upload": {}, "time": "30", "uploadMonitorPic": 1},
        "faceTips": {"timeoutAlert": {"returnCode": 205}, "authorizationAlert": {"title": "x"}}
    })"_s)
                            .ruxConfig();
    EXPECT_EQ(config->ui, 994);
    EXPECT_EQ(config->video.width, 240);
    EXPECT_EQ(config->coll.time, 30);
    EXPECT_EQ(config->coll.uploadMonitorPic, 1);
    EXPECT_EQ(config->coll.retry, 2);
    EXPECT_EQ(config->faceTips.timeoutAlert.returnCode, 205);
    EXPECT_EQ(config->faceTips.timeoutAlert.title, u"Time is up"_s);
    EXPECT_FALSE(config->faceTips.authorizationAlert);
}

TEST(FaceConfig, OnlyAnEnvironmentThatWasSentSelectsTheTestKey) {
    const auto& settings = KestovaMutableSetting::getInstance();
    const std::pair<QVariant, bool> cases[] = {
        {uR"({"env": 2})"_s, true},  {uR"({"env": "1"})"_s, true},
        {uR"({"env": 0})"_s, false}, {u"{}"_s, false},
        {u"[1]"_s, false},           {QVariantMap{{u"env"_s, 1}}, false},
    };
    for (const auto& [ioscfg, isTest] : cases) {
        const auto manager = managerFor(ioscfg);
        EXPECT_EQ(manager.wxBioSecPublicKey(),
                  isTest ? settings.testPubKey() : settings.onlinePubKey())
            << testing::PrintToString(ioscfg);
        EXPECT_EQ(manager.ruxToken(), u"t"_s);
    }
    EXPECT_EQ(NVXLynraBioRuxConfigManager(u"no JSON"_s).ruxConfig()->ui, 992);
}

TEST(FaceConfig, TheDefaultThemeHasATextForEveryKey) {
    const QString texts = jsonText(NVXToDict(NVXLynraTips::mosaicConfig(), true));
    for (const QString& keyPart : {u"kface_"_s, u"_error_"_s}) {
        EXPECT_FALSE(texts.contains(keyPart)) << texts;
    }
}

TEST(FaceUtils, SaysOnceOfAKeyThatGoesOnScreenForWantOfAText) {
    test::CapturedWarnings warnings("kestova.resources");
    EXPECT_EQ(NVXLynraUtils::localizedStringForKey(u"kface_title"_s), u"Face verification"_s);
    for (int time = 0; time < 2; ++time) {
        EXPECT_EQ(NVXLynraUtils::localizedStringForKey(u"kface_unknown"_s), u"kface_unknown"_s);
    }
    EXPECT_THAT(warnings.take(),
                testing::ElementsAre(u"Kestova's theme has no text for \"kface_unknown\""_s));
}

TEST(FaceFactor, GivesBusinessInformationOnlyForExtraInformation) {
    const MonitorRecords records;
    const QString protocol = jsonText(
        {{u"content"_s, jsonText({{u"token"_s, u"t"_s}, {u"ioscfg"_s, u"{\"ui\": 992}"_s}})}});
    const std::optional<QVariantMap> cases[] = {std::nullopt, QVariantMap()};
    for (const auto& extInfo : cases) {
        NVXLynraFacade factor({.protocol = protocol, .extInfo = extInfo});
        const PipeInfo pipe = factor.getGlobalConfig();
        EXPECT_EQ(pipe->value(face_pipe::kBizInfo).isValid(), extInfo.has_value());
        const auto entries = records.named(u"entrySDK"_s);
        ASSERT_FALSE(entries.empty());
        const QVariantMap entry = entries.back().fields;
        EXPECT_EQ(entry.value(u"bioType"_s), extInfo ? QVariant(u"facedetect"_s) : QVariant());
        EXPECT_EQ(entry.value(u"uiVersion"_s), extInfo ? QVariant(992) : QVariant());
    }
}

TEST(FaceUtils, ACodeIsMadeOfTheFirstDigits) {
    EXPECT_EQ(NVXLynraUtils::getCodefrom(u"x9y8z7w6"_s, 3), 987);
    EXPECT_EQ(NVXLynraUtils::getCodefrom(u"0012"_s, 6), 12);
    EXPECT_EQ(NVXLynraUtils::getCodefrom(u"none"_s, 6), 0);
}

TEST(FpsManager, CountsOnlyTheSecondThatBeginsWithTheFirstFrame) {
    SkippingClock clock;
    NVXLynraFpsManager meter;
    clock.skip(5s);
    EXPECT_FALSE(meter.isComplete());
    meter.trigger();
    clock.skip(1s);
    meter.trigger();
    EXPECT_TRUE(meter.isComplete());
    EXPECT_EQ(meter.fpsCount(), 1);
    EXPECT_GE(meter.algoLoadTime(), 5000);
}

} // namespace
} // namespace kestova::test
