/*
 * Tests a page as a screen of the app: how it is drawn, how the user leaves it and which files it
 * may read. Pages come from the test gateway, from single files or from an offline package, a
 * folder that stands in for a web address. Leaving is tried by the back button, by a pop and by
 * swipes, with a working bridge, without one and with a dead renderer. The file tests ask for
 * contents from inside the page, so they see what its scripts could get.
 */
#include "platform/runtime/notification_center.h"
#include "platform/storage/user_defaults.h"
#include "support/files.h"
#include "web/web_test.h"
#include "web/web_view.h"

#include <QTemporaryDir>
#include <QWebEnginePage>

#include <csignal>

namespace kestova::test {
namespace {

constexpr QLatin1StringView kPackagePrefix{"https://pages.kestova.example/"};

class Page : public WebTest {
protected:
    /// The text of a file as the page's script can get it, or "blocked".
    static QVariant read(const WebPage& page, const QString& url) {
        // The text starts as null and is set by whichever handler runs, so the wait ends on
        // success and on refusal alike.
        page.evaluate(
            uR"(var text = null, request = new XMLHttpRequest();
            request.onload = () => text = request.responseText;
            request.onerror = () => text = "blocked";
            request.open("GET", "%1");
            request.send())"_s.arg(url));
        EXPECT_TRUE(page.waitFor(u"text !== null"_s));
        return page.evaluate(u"text"_s);
    }

    const Recorder<QVariantMap> backNotifications;
    // Declared after the recorder it reports to, so it is built later and destroyed first.
    const Observation observation = observeNotification(kKSVBackNotification, backNotifications);
    const QTemporaryDir folder;
};

TEST_F(Page, IsDrawnUnderABarWhoseStyleSticks) {
    gateway.serveFile("/green.html", "<body style='background: #00ff00'>");
    open("/site/one.html", {{kKSVTitleBarColorKey, u"#102030"_s},
                            {kKSVTitleColorKey, u"#ffff00"_s},
                            {kKSVStatusBarStyleLightKey, false}});
    // Wipes the bar, and the next page brings no colours of its own. The colours checked below
    // must therefore come from the options of the first page.
    screen.navigation()->setBarAppearance({});
    open("/green.html", {{KKSVHideNavBarInMainView, true}});

    EXPECT_TRUE(waitUntil([&] { return screen.colorAt({180, 400}) == QColor(Qt::green); }));
    EXPECT_EQ(screen.colorAt({120, 5}), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(screen.navigation()->barAppearance().titleColor, QColor(Qt::yellow));
    // Follows from the light key being false: that value asks for light content, not dark.
    EXPECT_EQ(screen.navigation()->preferredStatusBarStyle(), StatusBarStyle::LightContent);

    screen.navigation()->popTo(screen.host(), false);
    EXPECT_EQ(screen.navigation()->barAppearance().statusBarStyle, StatusBarStyle::Default);
}

TEST_F(Page, StillRunsAfterItsPopAndHearsBack) {
    // The listener leaves its trace through the bridge in the user defaults, which can still be
    // read when the page is off the stack.
    open().evaluate(
        uR"(document.addEventListener("back", () =>
        WallexJSBridge.call("setSharedData", {data: {left: true}})))"_s);
    screen.navigation()->pop(false);

    EXPECT_TRUE(waitUntil([] { return UserDefaults::value(u"KSV_left"_s).toBool(); }));
    // A page with a bridge hears the event itself, so the host gets no notification.
    EXPECT_EQ(backNotifications.count(), 0u);
}

TEST_F(Page, WithoutABridgePostsTheBackNotificationInstead) {
    // The reply is held back for the whole test, so the last page stays in the middle of its
    // loading.
    const auto gate = gateway.holdNext("/slow.html");
    std::size_t expected = 0;
    for (const QString& address :
         {unreachableAddress(), gateway.address("/missing.html"), gateway.address("/slow.html")}) {
        const WebPage page = WebPage::push(screen, address);
        ASSERT_TRUE(waitUntil([&] {
            // The first two addresses are done when the view has left its blank start. The slow
            // one never leaves it, so there the gate tells that the request is out.
            return gate->isReached() || page.evaluate(u"location.href"_s) != u"about:blank"_s;
        }));
        ASSERT_TRUE(screen.press(u"back"_s));
        // The recorder keeps counting over the loop, so each page must add one notification.
        EXPECT_TRUE(backNotifications.waitFor(++expected)) << address;
    }
}

TEST_F(Page, WhoseProcessDiedCanStillBeLeft) {
    const WebPage page = open();
    QWebEnginePage* engine = page.controller()->contentView()->page();
    const Recorder<bool> died;
    QObject::connect(engine, &QWebEnginePage::renderProcessTerminated, [died] { died(true); });
    // Also guards the next line: kill with process 0 would signal the test's own process group.
    ASSERT_GT(engine->renderProcessPid(), 0);
    kill(static_cast<pid_t>(engine->renderProcessPid()), SIGKILL);
    // Waits for the engine to notice the death, so that the button is pressed on a page known to
    // be dead.
    ASSERT_TRUE(died.waitFor());

    ASSERT_TRUE(screen.press(u"back"_s));
    EXPECT_TRUE(backNotifications.waitFor());
}

TEST_F(Page, OpensNewWindowsInPlaceAndGoesBackThroughItsHistoryFirst) {
    QImage arrow(50, 20, QImage::Format_RGB32);
    arrow.fill(Qt::red);
    open("/site/one.html", {{KKSVBackImageKey, arrow}})
        .controller()
        ->contentView()
        ->evaluate(u"window.open('two.html', '_blank')"_s);
    WebPage::onTop(screen, u"two.html"_s);
    // Still the host and one page: the new window was loaded into the same view, where it became a
    // history entry. The first press of back goes through that history and only the second pops
    // the page.
    EXPECT_EQ(depth(), 2u);

    ASSERT_TRUE(screen.press(u"back"_s));
    WebPage::onTop(screen, u"one.html"_s);
    ASSERT_TRUE(screen.press(u"back"_s));
    EXPECT_EQ(depth(), 1u);
}

TEST_F(Page, WithGestureBackIsSwipedThroughItsHistory) {
    const WebPage page = open("/site/one.html", {{kKSVGestureBackKey, true}});
    // Chromium would skip back over an entry that a script added without the user.
    WebView* view = page.controller()->contentView();
    view->load(gateway.address("/site/two.html"));
    WebPage::onTop(screen, u"two.html"_s);

    const QRect area(view->mapTo(screen.widget(), QPoint()), view->size());
    const int middle = area.center().y();
    // Starts 20 pixels inside the left edge and runs 180 to the right, which goes back. The
    // mirrored drag from the right edge goes forward again, and neither changes the stack.
    screen.drag({area.left() + 20, middle}, {area.left() + 200, middle});
    WebPage::onTop(screen, u"one.html"_s);
    screen.drag({area.right() - 20, middle}, {area.right() - 200, middle});
    WebPage::onTop(screen, u"two.html"_s);
    EXPECT_EQ(depth(), 2u);
}

TEST(HistorySwipe, BeginsAtAnEdgeAndGoesMostlyAcrossTowardsTheOther) {
    const QSizeF size(360, 600);
    const struct {
        QPointF from;
        QPointF to;
        std::optional<HistorySwipe> swipe;
    } cases[] = {
        {{5, 300}, {120, 340}, HistorySwipe::Back}, {{355, 300}, {200, 300}, HistorySwipe::Forward},
        {{100, 300}, {300, 300}, std::nullopt},     {{260, 300}, {60, 300}, std::nullopt},
        {{5, 300}, {60, 300}, std::nullopt},        {{5, 100}, {120, 300}, std::nullopt},
        {{355, 300}, {359, 300}, std::nullopt},
    };
    for (const auto& [from, to, swipe] : cases) {
        EXPECT_EQ(historySwipeBetween(from, to, size), swipe) << from.x() << ", " << to.x();
    }
}

TEST_F(Page, ShowsItsAlertsOneAfterTheOther) {
    // An alert blocks the script that shows it, so the second comes up only after the first is
    // closed.
    open().evaluate(u"alert('first'); alert('second')"_s);
    for (const QString& message : {u"first"_s, u"second"_s}) {
        EXPECT_EQ(screen.waitForAlert().value().title, message);
        ASSERT_TRUE(screen.press(u"OK"_s));
    }
}

TEST_F(Page, FromAPackageGetsItsQueryItsScriptsAndServersButNoOtherFile) {
    const QString package = folder.filePath(u"package"_s);
    writeFile(package + "/index.html"_L1, "<script src='lib/app.js'></script>");
    writeFile(package + "/lib/app.js"_L1, "var loaded = true;");
    // The folder is a neighbour whose path begins with the whole path of the package, so a bare
    // comparison of prefixes would take it for a part of it. The link made next lies inside the
    // package but leads out.
    const QString secret = writeFile(package + "-other/secret.txt"_L1, "secret");
    ASSERT_TRUE(QFile::link(secret, package + "/link.txt"_L1));
    gateway.serve("/data", [](auto&) {
        // The page has another origin than the gateway, so without this header the engine would
        // keep the reply from the script.
        return gateway::Response{.body = "remote", .headers{{"Access-Control-Allow-Origin", "*"}}};
    });

    // The address lies under a/b, while index.html is at the top of the package.
    const WebPage page = WebPage::open(screen, kPackagePrefix + "a/b/index.html?x=a%20b"_L1,
                                       {{KKSVH5OfflinePackagePath, package}});

    // Gives the query only if lib/app.js has run, and shows that %20 was not decoded on the way.
    EXPECT_EQ(page.evaluate(u"loaded && location.search"_s), u"?x=a%20b"_s);
    EXPECT_EQ(read(page, u"lib/app.js"_s), u"var loaded = true;"_s);
    EXPECT_EQ(read(page, gateway.address("/data")), u"remote"_s);
    for (const QString& url :
         {QString("file://"_L1 + secret), u"../package-other/secret.txt"_s, u"link.txt"_s}) {
        EXPECT_EQ(read(page, url), u"blocked"_s) << url;
    }

    page.send(u"pushWindow"_s, json(R"({"url": "../package-other/secret.txt"})"));
    // The refused push gets no reply and adds no page, so the depth is still 2.
    EXPECT_FALSE(page.hasReplied(u"pushWindow"_s));
    EXPECT_EQ(depth(), 2u);
}

TEST_F(Page, FromALoneFileReadsNotEvenItsNeighbour) {
    writeFile(folder.filePath(u"neighbour.txt"_s), "secret");
    const QString file = writeFile(folder.filePath(u"page.html"_s), kBlankPage);
    // No package is named here, so being in the same folder gives no right to read.
    EXPECT_EQ(read(WebPage::open(screen, "file://"_L1 + file), u"neighbour.txt"_s), u"blocked"_s);
}

TEST_F(Page, AddressesAreMappedToThePackageOnlyForItsPages) {
    const QString page = writeFile(folder.filePath(u"a.html"_s), kBlankPage);
    writeFile(folder.filePath(u"a.js"_s), "");
    const auto service = KSVWebService::sharedInstance();
    const auto urlFor = [&](const QString& address) {
        return service
            ->viewControllerWithConfig(
                {{kKSVURLKey, address}, {KKSVH5OfflinePackagePath, folder.path()}})
            ->url();
    };

    // The slashes in the query must not be taken for a part of the path: the file is a.html, and
    // the query is kept.
    EXPECT_EQ(urlFor(kPackagePrefix + "a.html?next=/b/c"_L1),
              QUrl("file://"_L1 + page + "?next=/b/c"_L1));
    // Left as they are: a.js exists but is no page, b.html is not in the folder, and the last has
    // another host.
    for (const QString& address :
         QStringList{kPackagePrefix + "a.js"_L1, kPackagePrefix + "b.html"_L1,
                     u"https://other.example/a.html"_s}) {
        EXPECT_EQ(urlFor(address), QUrl(address));
    }
    for (const QString& address : {u"javascript:1"_s, u"http://"_s, u"a.html"_s, u""_s}) {
        EXPECT_TRUE(urlFor(address).isEmpty()) << address;
    }
    EXPECT_EQ(service->viewControllerWithConfig({}), nullptr);

    // Comes last, because the service is shared and the option turns the mapping off for the calls
    // after it.
    service->setConfig({{kKSVOffDisableKey, true}});
    EXPECT_FALSE(urlFor(kPackagePrefix + "a.html"_L1).isLocalFile());
}

} // namespace
} // namespace kestova::test
