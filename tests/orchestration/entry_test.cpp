#include "core/settings/device_info.h"
#include "core/settings/mutable_setting.h"
#include "kestova/configurator.h"
#include "kestova/resources.h"
#include "orchestration/flow/foundation.h"
#include "orchestration/flow_test.h"
#include "platform/storage/bundle.h"
#include "platform/storage/user_defaults.h"
#include "platform/ui/screen/alert_queue.h"
#include "support/files.h"
#include "support/screen.h"
#include "web/browser.h"

#include <QTemporaryDir>

namespace kestova::test {
namespace {

using testing::ElementsAre;
using Entry = FlowTest;

TEST_F(Entry, RunsPagesAndCapturesToOneAnswer) {
    flow.start(FlowKind::Full, {{kKSVCustomHeaderKey, QVariantMap{{u"X-Shop"_s, u"7"_s}}}});
    ASSERT_TRUE(flow.page(u"consent"_s).click(u"agree"_s));
    ASSERT_TRUE(flow.page(u"choice"_s).click(u"passport"_s));
    const WebPage result = flow.page(u"result"_s);
    EXPECT_TRUE(result.waitFor(u"!passed.hidden"_s));
    ASSERT_TRUE(result.click(u"done"_s));

    EXPECT_EQ(flow.waitForAnswer(), u"completed K9001"_s);
    EXPECT_TRUE(flow.isIdle());
    using enum Step;
    EXPECT_THAT(requestedSteps(), ElementsAre(InitDocument, ValidateDocument, InitFace,
                                              ValidateFace, Judge, Finalize));
    const auto requests = flow.nextRequests();
    EXPECT_EQ(requests[0][u"params"_s], json(R"({"consent": true, "document": "passport"})"));
    EXPECT_EQ(requests[1][u"vStack"_s], json(R"([{"document": "K7035"}])"));
    for (std::size_t index = 0; index < requests.size(); ++index) {
        EXPECT_EQ(requests[index][u"versionToken"_s], index ? u"v%1"_s.arg(index) : QString());
    }
    EXPECT_EQ(flow.gateway.identity.uploads().at(1).qidId, "flow-1-face");

    const gateway::Request sent = flow.gateway.requests(gateway::Gateway::kRpcPath).back();
    EXPECT_EQ(sent.header("X-Shop"), "7");
    EXPECT_EQ(sent.header("appId"), "development-app");
    EXPECT_EQ(flow.gateway.calls().back().merchantId, "development-merchant");
    EXPECT_EQ(flow.records.seeds().mid(0, 2), QStringList({u"ekycStart"_s, u"ktech_enter"_s}));
    const QVariantMap end = flow.records.named(u"ekycEnd"_s).at(0).details;
    EXPECT_EQ(end[u"ekycId"_s], u"flow-1"_s);
    EXPECT_EQ(end[u"prodRetCode"_s], u"1000"_s);
    EXPECT_EQ(flow.answerCount(), 1u);
}

TEST_F(Entry, NeverStartsChromiumForAFlowWithoutPages) {
    const bool wasRunning = Browser::isRunning();
    flow.start(FlowKind::Face);
    EXPECT_EQ(flow.waitForAnswer(), u"completed K9003"_s);
    EXPECT_EQ(Browser::isRunning(), wasRunning);
    EXPECT_EQ(flow.records.named(u"linkupEnd"_s).at(0).details[u"linkupId"_s], u"flow-1"_s);
}

TEST_F(Entry, AnswersEveryMalformedConfigurationAndIsFreeAfterwards) {
    const std::pair<const char*, QString> patches[] = {
        {R"({"factorContext": {"authType": "idproof"}})", u"K7031"_s},
        {R"({"factorContext": []})", u"K7031"_s},
        {R"("no object")", u"K7031"_s},
        {R"({"flowId": null})", u"K7010"_s},
        {R"({"clientStartIndex": 99})", u"K7029"_s},
        {R"({"tasks": "none"})", u"K7029"_s},
        {R"({"tasks": [1, null, {"index": 7, "type": {}, "inputParams": []}]})", u"K7029"_s},
        {R"({"tasks": [{"index": 7, "type": "serverTask", "name": "init"}]})", u"K7030"_s},
        {R"({"clientStartIndex": -1, "vStack": [{"server": "K1"}]})", u"K1"_s},
        {R"({"clientStartIndex": -2, "vStack": [7]})", {}},
        {R"({"clientStartIndex": null})", {}},
    };
    for (const auto& [patch, subCode] : patches) {
        auto config = flow.flows.issue(FlowKind::Face);
        config.merge_patch(nlohmann::json::parse(patch));
        flow.start(config);
        EXPECT_EQ(flow.waitForAnswer(), u"interrupted "_s + subCode) << patch;
        EXPECT_TRUE(flow.isIdle()) << patch;
    }
    flow.startWithText(u"{"_s);
    EXPECT_EQ(flow.waitForAnswer(), u"interrupted K7031"_s);
}

TEST_F(Entry, RefusesWhatIsNoPageOfANavigationController) {
    for (const QVariant& value : {QVariant(), QVariant(u"text"_s)}) {
        flow.start(FlowKind::Face, {{kKSVCurrentViewControllerKey, value}});
        EXPECT_EQ(flow.waitForAnswer(), u"interrupted K7011"_s);
    }

    const auto bare = std::make_shared<ViewController>();
    flow.screen.host()->present(bare, false);
    flow.start(FlowKind::Face, {{kKSVCurrentViewControllerKey, QVariant::fromValue(bare)}});
    ASSERT_TRUE(flow.screen.waitForAlert());
    EXPECT_EQ(flow.answerCount(), 0u);
    ASSERT_TRUE(flow.screen.press(u"Got It"_s));
    EXPECT_EQ(flow.waitForAnswer(), u"completed K7011"_s);
}

TEST_F(Entry, DropsAStartWhileBusyAndAcceptsOneFromTheCallback) {
    const auto request = [&](FlowKind kind) {
        return KSVRequest{
            QString::fromStdString(flow.flows.issue(kind).dump()),
            {{kKSVCurrentViewControllerKey, QVariant::fromValue(flow.screen.host())}}};
    };
    const Recorder<KSVResponse> answers;
    const auto gate = flow.gateway.holdNext(gateway::kNext);
    auto& facade = KSVFacade::sharedInstance();
    facade.startWithRequest(request(FlowKind::Face),
                            [&facade, answers, again = request(FlowKind::Document)](auto&) {
                                facade.startWithRequest(again, answers, answers);
                            },
                            {});
    facade.startWithRequest(request(FlowKind::Full), answers, answers);
    gate->open();

    ASSERT_TRUE(answers.waitFor());
    EXPECT_EQ(answers.last().retcode, u"K9003"_s);
    EXPECT_EQ(flow.records.named(u"linkupEnd"_s).size(), 2u);
    EXPECT_FALSE(flow.records.seeds().contains(u"ekycStart"_s));
}

TEST_F(Entry, ExitAnswersOnceWhereverTheRunStands) {
    const auto upload = onCapture;
    const auto finalizeOnly = [&] {
        auto config = flow.flows.issue(FlowKind::Face);
        config["clientStartIndex"] = Step::Finalize;
        flow.start(config);
    };
    const std::function<void()> situations[] = {
        [&] { flow.start(FlowKind::Full); },
        [&] { flow.start(FlowKind::Face); },
        [&] {
            flow.start(FlowKind::Full);
            flow.page(u"consent"_s)
                .send(u"kestovaFoundation"_s, json(R"({"action": "showLoadingDialog"})"));
            ASSERT_TRUE(waitUntil([&] { return flow.screen.find(u"KSVToastView"_s); }));
        },
        [&] {
            const Recorder<bool> invoked;
            onCapture = [invoked](auto&) { invoked(true); };
            flow.start(FlowKind::Face);
            ASSERT_TRUE(invoked.waitFor());
        },
        [&] {
            const auto gate = flow.gateway.holdNext(gateway::kNext);
            finalizeOnly();
            ASSERT_TRUE(waitUntil([&] { return gate->isReached(); }));
        },
        [&] {
            failNextCalls(1);
            finalizeOnly();
            ASSERT_TRUE(flow.screen.waitForAlert());
        },
    };
    for (const auto& arrange : situations) {
        SCOPED_TRACE(&arrange - situations);
        arrange();
        KSVTesselFacade::sharedInstance().exit();
        KSVTesselFacade::sharedInstance().exit();
        EXPECT_EQ(flow.waitForAnswer(), u"interrupted "_s);
        EXPECT_TRUE(flow.isIdle());
        drainMainQueue();
        EXPECT_EQ(flow.answerCount(), 1u);
    }
    onCapture = upload;
    flow.start(FlowKind::Face);
    EXPECT_EQ(flow.waitForAnswer(), u"completed K9003"_s);
}

TEST_F(Entry, ExitLeavesAloneWhatTheHostPushesAfterwards) {
    flow.start(FlowKind::Full);
    flow.page(u"consent"_s);
    KSVTesselFacade::sharedInstance().exit();
    flow.screen.navigation()->push(std::make_shared<ViewController>(), false);
    ASSERT_EQ(flow.waitForAnswer(), u"interrupted "_s);

    const auto recordCount = flow.records.named(u"ekycEnd"_s).size();
    KSVTesselFacade::sharedInstance().exit();
    EXPECT_EQ(depth(), 2u);
    EXPECT_EQ(flow.records.named(u"ekycEnd"_s).size(), recordCount);
    EXPECT_EQ(flow.records.named(u"ekycEnd"_s).at(0).details[u"endStatus"_s], u"login_expire"_s);
}

TEST_F(Entry, ALateReplyToACancelLeavesTheNextRunUntouched) {
    std::shared_ptr<gateway::Gate> gate = std::make_shared<gateway::Gate>();
    flow.gateway.serveOperation(gateway::kNext, [gate](auto&) {
        gate->pass();
        return R"({"vStack": [{"old": "K0"}], "response": [{"outParams": {"code": 1000}}]})";
    });
    auto cancelled = flow.flows.issue(FlowKind::Face);
    cancelled["clientStartIndex"] = Step::Cancel;
    flow.start(cancelled);
    EXPECT_EQ(flow.waitForAnswer(), u"interrupted "_s);

    flow.start(FlowKind::Full);
    const WebPage page = flow.page(u"consent"_s);
    gate->open();
    ASSERT_TRUE(flow.records.waitFor(u"ktech_next_end"_s));
    page.send(u"kestovaIdentity"_s, json(R"({"action": "finishWebTask", "nextIndex": -1})"));
    EXPECT_EQ(flow.waitForAnswer(), u"interrupted "_s);
}

TEST_F(Entry, RepeatsTheSameFinalizeUntilItGetsThroughOrTheUserLeaves) {
    auto config = flow.flows.issue(FlowKind::Full);
    config["clientStartIndex"] = Step::Finalize;
    failNextCalls(2);
    flow.start(config);
    ASSERT_TRUE(flow.screen.press(u"Try again"_s));
    NVXDeviceInfo::getInstance().setLanguageCode(8);
    ASSERT_TRUE(flow.screen.press(u"Retry"_s));
    NVXDeviceInfo::getInstance().setLanguageCode(NVXDeviceInfo::kDefaultLanguageCode);

    EXPECT_EQ(flow.waitForAnswer(), u"completed K9002"_s);
    const auto requests = flow.nextRequests();
    EXPECT_THAT(requests, ElementsAre(requests[0], requests[0], requests[0]));
    EXPECT_EQ(flow.records.named(u"ktech_rpc_error"_s).size(), 2u);

    flow.start(config, {{u"GATEWAY_URL"_s, unreachableAddress()}});
    ASSERT_TRUE(flow.screen.press(u"Quit"_s));
    EXPECT_EQ(flow.waitForAnswer(), u"interrupted K7001"_s);
    EXPECT_TRUE(flow.isIdle());
}

TEST_F(Entry, ARetryAlertTakenAwayWithoutAnAnswerCountsAsLeaving) {
    failNextCalls(1);
    auto config = flow.flows.issue(FlowKind::Face);
    config["clientStartIndex"] = Step::Finalize;
    flow.start(config);
    ASSERT_TRUE(flow.screen.waitForAlert());
    flow.screen.host()->dismissAlert();
    EXPECT_EQ(flow.waitForAnswer(), u"interrupted K7001"_s);
    EXPECT_EQ(flow.nextRequests().size(), 1u);
}

TEST(FoundationAlert, AnswersOnceAlsoWhenItGoesWithoutAButton) {
    Screen screen;
    const Recorder<bool> answers;
    const auto ask = [&] {
        return KSVTesselFoundation::AlertWithTitle(u"Go on?"_s, {}, u"Yes"_s, u"No"_s,
                                                   screen.host(), answers);
    };
    ask();
    ASSERT_TRUE(screen.press(u"Yes"_s));
    ask();
    screen.host()->dismissAlert();
    ASSERT_TRUE(screen.host()->presentAlert({u"Another"_s}));
    ask()->withdraw();
    ASSERT_TRUE(answers.waitFor(3));
    drainMainQueue();
    EXPECT_THAT(answers.values(), ElementsAre(true, false, false));
    EXPECT_EQ(screen.alert()->title, u"Another"_s);
}

TEST(Setup, PrefersTheStoredKeyToTheBundlesAndThatToTheHosts) {
    const QString resources = MainBundle::path();
    const QTemporaryDir folder;
    auto& settings = KestovaMutableSetting::getInstance();
    const auto keyAfterSetup = [&] {
        KSVTesselFacade::sharedInstance().setup({{kKSVPubkey, u"host"_s}});
        return settings.onlinePubKey() + u' ' + settings.testPubKey();
    };
    UserDefaults::remove(u"KSVC2SPubKey"_s);
    setResourceFolder(folder.path());
    EXPECT_EQ(keyAfterSetup(), u"host host"_s);
    writeFile(folder.filePath(u"KestovaKit.bundle/kestova.json"_s), R"({"public_key": "kit"})");
    EXPECT_EQ(keyAfterSetup(), u"kit kit"_s);
    UserDefaults::setValue(u"KSVC2SPubKey"_s, u"stored"_s);
    EXPECT_EQ(keyAfterSetup(), u"stored stored"_s);
    setResourceFolder(resources);
}

TEST(Setup, TakesTheThemeFromAFreshArchiveOrFromInsideTheKitBundle) {
    const QTemporaryDir folder;
    const auto themeAfterSetup = [](const QString& theme) {
        KSVTesselFacade::sharedInstance().setup({{kKSVMosaicConfigKey, theme}});
        return KestovaMutableSetting::getInstance().getMosaic();
    };
    QString unpacked;
    for (const QString& name : {u"old"_s, u"new"_s}) {
        writeFile(folder.filePath(name), "x");
        ASSERT_TRUE(runTool(u"zip"_s, {name + ".zip"_L1, name}, {}, folder.path()));
        unpacked = themeAfterSetup(folder.filePath(name + ".zip"_L1));
    }
    EXPECT_EQ(QDir(unpacked).entryList(QDir::Files), QStringList{u"new"_s});

    const QString kit = MainBundle::resourcePath(kKitBundleName);
    EXPECT_EQ(themeAfterSetup(u"dark"_s), kit + "/dark"_L1);
    EXPECT_EQ(themeAfterSetup(u"../../etc"_s), kit);
}

TEST_F(Entry, TheSampleScreenStartsItsFlowAndTellsTheHost) {
    struct Host : KestovaWireframe {
        void flowDidComplete(const KSVResponse& response) override { retcode = response.retcode; }
        QString retcode;
    };
    const auto host = std::make_shared<Host>();
    KestovaConfigurator::shared().setDelegate(host);
    auto module = KestovaConfigurator::shared().createModule(
        QString::fromStdString(flow.flows.issue(FlowKind::Face).dump()));
    const std::weak_ptr weakModule = module;
    flow.screen.navigation()->push(std::move(module), false);

    ASSERT_TRUE(flow.screen.press(kStartButtonName));
    ASSERT_TRUE(waitUntil([&] { return !host->retcode.isEmpty(); }));
    EXPECT_EQ(host->retcode, u"K9003"_s);

    flow.screen.navigation()->pop(false);
    EXPECT_TRUE(waitUntil([&] { return weakModule.expired(); }));
}

} // namespace
} // namespace kestova::test
