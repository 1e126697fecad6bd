/*
 * Calls the handlers that ship with the web service from a real page and checks both the reply and
 * what the user sees. A page is opened on the navigation stack above the host's own screen, so one
 * open page means a depth of 2, and the depth tells whether a call pushed or popped something.
 * Most calls wait for their reply; those that are expected to stay unanswered are sent without
 * waiting.
 */
#include "platform/storage/user_defaults.h"
#include "support/fakes/skipping_clock.h"
#include "support/files.h"
#include "web/handlers/loading_box.h"
#include "web/handlers/navigation_handlers.h"
#include "web/handlers/toast.h"
#include "web/web_test.h"

namespace kestova::test {
namespace {

using Handlers = WebTest;

TEST_F(Handlers, PushAPageAndResumeItsOpenerWithWhatItLeaves) {
    const WebPage first = open();
    first.evaluate(u"document.addEventListener('resume', event => window.got = event.data)"_s);

    EXPECT_EQ(first.call(u"pushWindow"_s, json(R"({"url": "/two.html"})")), QVariantMap());
    const WebPage second = WebPage::onTop(screen, u"/site/two.html"_s);
    second.call(u"popWindow"_s, json(R"({"data": {"pick": "it's"}})"));
    // The page is already leaving, so its second pop must not take the opener with it: the depth
    // goes from 3 to 2 and stays there.
    second.call(u"popWindow"_s);

    EXPECT_TRUE(first.waitFor(uR"(window.got?.pick === "it's")"_s));
    EXPECT_EQ(depth(), 2u);
}

TEST(PushAddress, LiesInTheFolderOfThePage) {
    const auto parse = KSVPushWindowJsApiHandler::parseUrl;
    EXPECT_EQ(parse(u"http://h/a/b.html"_s, u"c.html"_s), u"http://h/a/c.html"_s);
    // What follows the last slash is replaced, even when that slash is in the query, and a leading
    // slash of the new address does not mean the root: x=y/z with /c becomes x=y/c.
    EXPECT_EQ(parse(u"http://h/a/b.html?x=y/z"_s, u"/c"_s), u"http://h/a/b.html?x=y/c"_s);
    EXPECT_EQ(parse(u"about:srcdoc"_s, u"https://o/c"_s), u"https://o/c"_s);
    // This opener has no folder, so only a full address can be pushed from it.
    EXPECT_EQ(parse(u"about:srcdoc"_s, u"c.html"_s), std::nullopt);
}

TEST_F(Handlers, PopToCountsFromTheTopAndIgnoresWhatLiesOutsideTheStack) {
    open();
    const WebPage top = open();
    // The stack holds three screens: the top is 0, and -2 would be the host. So 1 and -3 lie
    // outside, 0 changes nothing, and 1e300 fits no integer type.
    for (const double index : {0.0, 1.0, -3.0, 1e300, -1e300}) {
        top.call(u"popTo"_s, QVariantMap{{u"index"_s, index}});
        EXPECT_EQ(depth(), 3u) << index;
    }
    top.call(u"popTo"_s, json(R"({"index": -1})"));
    EXPECT_EQ(depth(), 2u);
}

TEST_F(Handlers, ChangeTheBarAndAskTheUser) {
    const WebPage page = open();
    page.call(u"setTitle"_s, json(R"({"title": "Consent"})"));
    EXPECT_TRUE(screen.waitForText(u"Consent"_s));
    ASSERT_NE(screen.button(u"back"_s), nullptr);
    page.call(u"hideBackButton"_s);
    EXPECT_EQ(screen.button(u"back"_s), nullptr);

    for (const auto& [button, reply] :
         {std::pair{u"Yes"_s, R"({"result": "true"})"}, std::pair{u"No"_s, "{}"}}) {
        // Sent without waiting, since the reply comes only when a button is pressed. Agreement
        // gives the string \"true\", refusal an empty object.
        page.send(u"showAlert"_s, json(R"({"title": "T", "positive": "Yes", "negative": "No"})"));
        ASSERT_TRUE(screen.press(button));
        EXPECT_EQ(page.reply(u"showAlert"_s), json(reply));
    }
}

TEST_F(Handlers, HideLoadingRemovesOnlyALoadingBox) {
    const WebPage page = open();
    page.send(u"showLoading"_s);
    EXPECT_FALSE(page.hasReplied(u"showLoading"_s));
    const QWidget* box = screen.find<LoadingBox>();
    ASSERT_NE(box, nullptr);
    // The box must be centred like the toast in the next test, whose middle is at 122 + 65 = 187
    // and 341 + 65 = 406.
    EXPECT_EQ(box->mapTo(screen.widget(), QPoint(80, 80)), QPoint(187, 406));
    screen.screenshot(u"web_loading"_s);

    page.send(u"hideLoading"_s);
    // The second call finds no box and must leave the web view alone.
    page.send(u"hideLoading"_s);
    EXPECT_FALSE(page.hasReplied(u"hideLoading"_s));
    EXPECT_EQ(screen.find<LoadingBox>(), nullptr);
    EXPECT_NE(screen.find<WebView>(), nullptr);
}

TEST_F(Handlers, ToastShowsACheckMarkAndGoesByItself) {
    // Made before the toast appears, so that its time can be skipped instead of waited for.
    SkippingClock clock;
    open().call(u"toast"_s, json(R"({"content": "Saved"})"));
    const QPointer<QWidget> toast = screen.find<HXToast>();
    ASSERT_FALSE(toast.isNull());
    EXPECT_EQ(toast->geometry(), QRect(122, 341, 130, 130));
    screen.screenshot(u"web_toast"_s);

    clock.skip(2s);
    EXPECT_TRUE(waitUntil([&] { return toast.isNull(); }));
}

TEST_F(Handlers, Md5AgreesWithMd5sum) {
    const QString text = u"grüß dich"_s;
    // The tool prints 32 hex digits, then spaces and a file name, which left cuts off. It gets
    // UTF-8, and the handler must hash the same bytes; its digest is in upper case.
    const QByteArray digest = runTool(u"md5sum"_s, {}, text.toUtf8()).value().left(32);
    EXPECT_EQ(open().call(u"md5"_s, QVariantMap{{u"data"_s, text}}),
              (QVariantMap{{u"MD5"_s, QString::fromLatin1(digest.toUpper())}}));
}

TEST_F(Handlers, SharedDataOutlivesTheServiceAndKeepsItsTypes) {
    open().call(u"setSharedData"_s,
                json(R"({"data": {"a": 1, "b/c": [true], "d": "x", "e": null}})"));
    EXPECT_EQ(UserDefaults::value(u"KSV_a"_s), 1);
    // What is read afterwards must come from the stored defaults, where each key has the prefix
    // KSV_, and not from the service.
    KSVWebService::sharedInstance()->cleanup();

    const WebPage page = open();
    page.call(u"removeSharedData"_s, json(R"({"keys": ["d"]})"));
    // Of the five keys, \"d\" was removed, \"e\" was set to null and 7 is no string, so only two
    // come back, still a number and a list.
    EXPECT_EQ(page.call(u"getSharedData"_s, json(R"({"keys": ["a", "b/c", "d", "e", 7]})")),
              json(R"({"data": {"a": 1, "b/c": [true]}})"));
}

TEST_F(Handlers, OpenTheHostsScreensOnlyWhenItHasThem) {
    struct Scanner : QRScannerScreen {
        // Answers as soon as it is given the callback, so the test needs no real scan.
        void setCallBack(JsApiCallback callback) override { callback(json(R"({"qr": "x"})")); }
    };
    const WebPage page = open();
    page.send(u"openNFC"_s);
    page.send(u"scanQR"_s);
    EXPECT_FALSE(page.hasReplied(u"scanQR"_s));
    EXPECT_EQ(depth(), 2u);

    QRScannerClasses::add<Scanner>(kQRScannerClassName);
    EXPECT_EQ(page.call(u"scanQR"_s), json(R"({"qr": "x"})"));
    EXPECT_EQ(depth(), 3u);

    // Takes the scanner off again, so that a depth of 3 can only come from the next screen.
    screen.navigation()->pop(false);
    NFCScreenClasses::add<ViewController>(kNFCScreenClassName);
    page.send(u"openNFC"_s);
    EXPECT_TRUE(waitUntil([&] { return depth() == 3; }));
}

TEST_F(Handlers, SurviveIllTypedDataAndACoveredPage) {
    const WebPage page = open();
    // Gives the keys values of the wrong type: an object as index, a number as url, a list as
    // title.
    const QVariant data = json(R"({"index": {}, "url": 7, "param": [], "title": [], "keys": "a",
                                   "content": {}, "data": 7})");
    const auto callAll = [&] {
        for (const char* api : {"popTo", "pushWindow", "setTitle", "hideBackButton", "toast", "md5",
                                "setSharedData", "removeSharedData"}) {
            EXPECT_EQ(page.call(QString::fromLatin1(api), data), QVariantMap()) << api;
        }
    };
    callAll();
    // Covers the first page, which makes all its calls once more from below.
    open();
    callAll();
    // A covered page must not pop the one above it, so the host and both pages remain.
    page.call(u"popWindow"_s);
    EXPECT_EQ(depth(), 3u);
}

} // namespace
} // namespace kestova::test
