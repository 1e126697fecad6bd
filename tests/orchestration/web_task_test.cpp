#include "orchestration/flow/foundation.h"
#include "orchestration/flow_test.h"
#include "platform/storage/files.h"
#include "support/files.h"
#include "support/temporary_resources.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWebEnginePage>

namespace kestova::test {
namespace {

class WebTask : public FlowTest {
protected:
    static void finish(const WebPage& page, QVariantMap data) {
        data.insert(u"action"_s, u"finishWebTask"_s);
        page.send(u"kestovaIdentity"_s, data);
    }
};

TEST_F(WebTask, ComesBackToThePageThatItHasOpenedBefore) {
    flow.start(FlowKind::Full);
    const WebPage consent = flow.page(u"consent"_s);
    finish(consent, json(R"({"nextIndex": "10", "status": "next"})").toMap());
    const WebPage firstChoice = flow.page(u"choice"_s);

    ASSERT_TRUE(flow.screen.press(u"back"_s));
    ASSERT_TRUE(waitUntil([] {
        return KSVTesselFoundation::sharedInstance().context()->currentTask().name == "consent"_L1;
    }));
    EXPECT_EQ(flow.page(u"consent"_s).controller(), consent.controller());
    ASSERT_TRUE(consent.click(u"agree"_s));
    EXPECT_NE(flow.page(u"choice"_s).controller(), firstChoice.controller());
    EXPECT_EQ(flow.gateway.requests("/pages/consent.html").size(), 1u);
}

TEST_F(WebTask, CancelsTheRunWhenThereIsNoPageToShow) {
    for (const char* address : {"", "javascript:1"}) {
        flow.start(FlowKind::Full, {{u"consentUrl"_s, QString::fromLatin1(address)}});
        EXPECT_EQ(flow.waitForAnswer(), u"interrupted "_s);
    }

    auto config = flow.flows.issue(FlowKind::Full);
    taskAt(config, Step::Consent)["navigateConfig"]["back"]["index"] = Step::Consent;
    flow.start(config);
    flow.page(u"consent"_s);
    ASSERT_TRUE(flow.screen.press(u"back"_s));
    EXPECT_EQ(flow.waitForAnswer(), u"interrupted "_s);

    EXPECT_EQ(flow.records.named(u"ktech_viewstack_error"_s).size(), 3u);
    EXPECT_TRUE(waitUntil([&] { return requestedSteps() == std::vector(3, Step::Cancel); }));
}

TEST_F(WebTask, APageThatFailsToLoadCanBeLeft) {
    flow.start(FlowKind::Full, {{u"consentUrl"_s, unreachableAddress()}});
    ASSERT_TRUE(flow.screen.press(u"back"_s));
    EXPECT_EQ(flow.waitForAnswer(), u"interrupted "_s);
    EXPECT_TRUE(flow.records.seeds().contains(u"force_end_web_task"_s));
    EXPECT_TRUE(flow.isIdle());
}

TEST_F(WebTask, ThePageOfAnEndedRunDoesNotFinishTheTaskOfTheNext) {
    flow.start(FlowKind::Full);
    const WebPage old = flow.page(u"consent"_s);
    old.evaluate(u"document.addEventListener('back', () => window.heardBack = true)"_s);
    KSVTesselFacade::sharedInstance().exit();
    ASSERT_EQ(flow.waitForAnswer(), u"interrupted "_s);

    flow.start(FlowKind::Full);
    ASSERT_TRUE(flow.page(u"consent"_s).click(u"agree"_s));
    flow.page(u"choice"_s);
    EXPECT_FALSE(old.evaluate(u"window.heardBack"_s).toBool());
}

TEST_F(WebTask, ServesItsPageFromTheHostsZippedPackage) {
    const QTemporaryDir folder;
    writeFile(folder.filePath(u"start.html"_s), "<script src=app.js></script>");
    writeFile(folder.filePath(u"app.js"_s),
              R"(document.addEventListener("WallexJSBridgeReady", () =>
        WallexJSBridge.call("kestovaIdentity", {action: "finishWebTask",
                                                nextIndex: Number(location.search.slice(1))})))");
    ASSERT_TRUE(runTool(u"zip"_s, {u"p.zip"_s, u"start.html"_s, u"app.js"_s}, {}, folder.path()));

    flow.start(FlowKind::Full,
               {{kKSVH5OffPackageConfigKey, folder.filePath(u"p.zip"_s)},
                {u"consentUrl"_s, u"https://pages.kestova.example/start.html?11"_s}});
    EXPECT_EQ(flow.waitForAnswer(), u"completed K9002"_s);
}

TEST_F(WebTask, APageTakesTheSettingsOfItsTaskFromTheKit) {
    const TemporaryResources kit(
        {{u"KestovaKit.bundle/TesselUI.json"_s,
          readFile(QDir(QStringLiteral(KESTOVA_KIT_FILES)).filePath(u"TesselUI.json"_s)).value()}});
    const auto backgroundOf = [](const WebPage& page) {
        return page.controller()->contentView()->page()->backgroundColor();
    };
    const auto titleColor = [&] { return flow.screen.navigation()->barAppearance().titleColor; };

    flow.start(FlowKind::Full);
    const WebPage consent = flow.page(u"consent"_s);
    EXPECT_EQ(backgroundOf(consent), QColor(Qt::transparent));
    EXPECT_EQ(titleColor(), QColor(0xC0, 0x39, 0x2B));

    // The theme's title colour comes back with a task that has no settings of its own.
    finish(consent, json(R"({"status": "next"})").toMap());
    flow.page(u"choice"_s);
    EXPECT_NE(titleColor(), QColor(0xC0, 0x39, 0x2B));
}

TEST_F(WebTask, NoServerChoosesTheFolderThatPagesMayRead) {
    const QTemporaryDir folder;
    const QString secret = writeFile(folder.filePath(u"secret.txt"_s), "secret");
    const QString address = writeFile(folder.filePath(u"consent.html"_s), "<body>");
    auto config = flow.flows.issue(FlowKind::Full);
    config["factorContext"]["h5offlinepackage"] = folder.path().toStdString();

    // A package that cannot be unpacked leaves the run without a folder of its own.
    flow.start(config, {{kKSVH5OffPackageConfigKey, folder.filePath(u"absent.zip"_s)},
                        {u"consentUrl"_s, address}});
    EXPECT_FALSE(flow.page(u"consent"_s).controller()->contentView()->mayRead(secret));
    KSVTesselFacade::sharedInstance().exit();
    EXPECT_EQ(flow.waitForAnswer(), u"interrupted "_s);
}

} // namespace
} // namespace kestova::test
