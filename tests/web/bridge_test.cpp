/*
 * Tests how page scripts and C++ handlers talk through the JavaScript bridge. A test registers a
 * handler under a name, opens a page and calls that name from it; the handler answers through a
 * callback, which may run later, several times or after the page is gone. Other tests go past the
 * page's script and hand messages or whole queues to the bridge directly. A name that nobody
 * serves, such as \"none\", is answered with an empty map, which makes it a cheap probe for
 * whether the bridge works.
 */
#include "platform/runtime/threads/queues.h"
#include "platform/storage/user_defaults.h"
#include "support/files.h"
#include "web/bridge/js_bridge.h"
#include "web/user_agent.h"
#include "web/web_test.h"

#include <QTemporaryDir>
#include <QWebEngineProfile>

namespace kestova::test {
namespace {

class Bridge : public WebTest {
protected:
    static void serveEcho() {
        serveJsApi(u"echo"_s, [](const QVariantMap& data, auto&, const JsApiCallback& callback) {
            // Answers from the global queue, so the reply comes after the handler has returned.
            // Data and callback are captured by value, because the references end with the
            // handler.
            postToGlobal([data, callback] { callback(data); });
        });
    }
};

TEST_F(Bridge, CarriesAnyTextBothWaysOverHttpAndFromAFile) {
    serveEcho();
    const QTemporaryDir folder;
    // Holds what could end or alter a script string on the way: both quotes, backslashes, line
    // ends, U+2028, a closing script tag and %1, which QString::arg would replace. The backslash
    // followed by n must stay two characters, apart from the real newline after it.
    const QVariantMap data{{u"text"_s, u"\"'\\ \\n \n\r\f\t \u2028 </script> %1 é 😀');//"_s},
                           {u"list"_s, json(R"([1, 2.5, true, null, {"a": "b"}])")}};

    for (const QString& address : {gateway.address("/site/one.html"),
                                   writeFile(folder.filePath(u"page.html"_s), kBlankPage)}) {
        EXPECT_EQ(WebPage::open(screen, address).call(u"echo"_s, data), data) << address;
    }
}

TEST_F(Bridge, AnswersAThousandCallsMadeEachFromTheLastReply) {
    const WebPage page = open();
    // Each callback makes the next call until the thousandth reply has set count to 1000. A single
    // lost reply would break the chain and leave the count short.
    page.evaluate(
        uR"(var count = 0;
        (function next() { WallexJSBridge.call("none", () => ++count < 1000 && next()); })())"_s);
    EXPECT_TRUE(page.waitFor(u"count === 1000"_s));
}

TEST_F(Bridge, HearsAPageThatSilencesItsConsole) {
    const WebPage page = open();
    // The final 0 gives the script a plain value as its result instead of the function just
    // assigned.
    page.evaluate(u"console.log = () => {}; 0"_s);
    EXPECT_EQ(page.call(u"none"_s), QVariantMap());
}

TEST_F(Bridge, WorksForAHostThatUsedTheWebEngineWithoutPreparingIt) {
    QWebEngineProfile::defaultProfile();
    EXPECT_EQ(open().call(u"none"_s), QVariantMap());
}

TEST_F(Bridge, KeepsACallbackOnlyWhileTheRepliesAskForIt) {
    serveJsApi(u"count"_s, [](auto&, auto&, const JsApiCallback& callback) {
        // The first reply asks for the callback to be kept, the second does not and so uses it up,
        // and the third finds none. The page sees n as 1 and 2, without the keepCallback mark.
        callback(json(R"({"n": 1, "keepCallback": true})"));
        callback(json(R"({"n": 2})"));
        callback(json(R"({"n": 3})"));
    });
    const WebPage page = open();
    page.send(u"count"_s);
    ASSERT_TRUE(page.hasReplied(u"count"_s));
    EXPECT_EQ(page.evaluate(u"JSON.stringify(replies.count)"_s), uR"([{"n":1},{"n":2}])"_s);
}

TEST_F(Bridge, AnswersEmptilyWhatReachesNoHandler) {
    // Two ways for a registered name to lead nowhere: the class of \"missing\" is taken out of the
    // registry again, and that of \"misfit\" is replaced by a number.
    serveJsApi(u"missing"_s, {});
    ClassRegistry::remove(u"missing"_s);
    serveJsApi(u"misfit"_s, {});
    ClassRegistry::add(u"misfit"_s, 7);

    const WebPage page = open();
    for (const QString& api : {u"unknown"_s, u"missing"_s, u"misfit"_s}) {
        EXPECT_EQ(page.call(api), QVariantMap()) << api;
    }
}

TEST_F(Bridge, RoutesTheSoundCallsOfADamagedQueue) {
    const Recorder<QVariantMap> calls;
    serveJsApi(u"note"_s, [calls](const QVariantMap& data, auto&, auto&) { calls(data); });
    const WebPage page = open();
    const auto bridge = std::make_shared<KSVJsBridge>();
    bridge->setJsBridgeDelegate(KSVWebService::sharedInstance());

    // Only the last queue is an array. Of its entries, the number and the one with a numeric name
    // are skipped, while the sound one reaches the handler; its data is a list and no object, so
    // it arrives as an empty map.
    for (const QString& queue :
         {u""_s, u"{"_s, uR"({"handlerName": "note"})"_s,
          uR"([7, {"handlerName": 7}, {"handlerName": "note", "data": [1]}])"_s}) {
        bridge->handleMessageQueue(queue, {}, *page.controller()->contentView());
    }
    EXPECT_EQ(calls.values(), std::vector{QVariantMap()});
}

TEST_F(Bridge, TellsEarlyAndLateListenersThatItIsReadyAndLoadsTheirScripts) {
    gateway.serveFile("/extra.js", "log.push('script')");
    // Both entries name the same script, once by path and once by full address, yet the log
    // expected below holds \"script\" once.
    gateway.serveFile("/site/early.html", R"(<script>
        var log = [];
        WALLEXH5STARTUPPARAMS = {a: 1};
        WALLEXH5DYNAMICSCRIPT = ["/extra.js", location.origin + "/extra.js"];
        document.addEventListener("WallexJSBridgeReady", () => log.push("early"));
    </script>)");
    const WebPage page = open("/site/early.html");
    ASSERT_TRUE(page.waitFor(u"log.length === 2"_s));
    // Added long after the event was fired, so this listener must be called all the same.
    page.evaluate(u"document.addEventListener('WallexJSBridgeReady', () => log.push('late'))"_s);

    EXPECT_TRUE(page.waitFor(u"log.join() === 'early,script,late'"_s));
    EXPECT_TRUE(page.waitFor(u"WallexJSBridge.startupParams.a && !WALLEXH5STARTUPPARAMS"_s));
}

TEST_F(Bridge, LetsThePageAnswerAnEvent) {
    const WebPage page = open();
    // Replaces console.log to catch the line in which the page's side answers, and parses what
    // follows its prefix.
    page.evaluate(
        uR"(var sent;
        console.log = line => sent = JSON.parse(line.slice("bridge.call: ".length));
        document.addEventListener("ask", event => event.word === "no" && event.preventDefault()))"_s);
    KSVJsBridge::dispatchMessage(
        json(R"({"handlerName": "ask", "callbackId": "7", "data": {"__pull__": 1, "word": "no"}})")
            .toMap(),
        page.controller()->contentView());
    // The listener cancels the event because word is \"no\". The answer carries the callbackId 7
    // as its responseId and reports the cancelling under the event's name.
    EXPECT_TRUE(page.waitFor(u"sent?.responseId === '7' && sent.responseData.askEventCanceled"_s));
}

TEST_F(Bridge, IsNotInstalledWithoutTheMarkInTheUserAgent) {
    UserDefaults::setValue(kUserAgentKey, u"Other/1.0"_s);
    const WebPage page = WebPage::push(screen, gateway.address("/site/one.html"));
    // Removed before the first assertion that could end the test, so the setting does not stay
    // behind for others.
    UserDefaults::remove(kUserAgentKey);
    ASSERT_TRUE(page.waitFor(u"location.host && document.readyState === 'complete'"_s));

    KSVJsBridge::injectJS(*page.controller()->contentView());
    page.evaluate(u"0"_s);
    EXPECT_EQ(page.evaluate(u"typeof WallexJSBridge"_s), u"undefined"_s);
}

TEST_F(Bridge, DropsAReplyForAPageThatIsGone) {
    const Recorder<JsApiCallback> pending;
    serveJsApi(u"hold"_s, [pending](auto&, auto&, auto& callback) { pending(callback); });
    QPointer<WebView> view;
    {
        // The page object lives only in this block, and a QPointer does not keep its target alive,
        // so the test itself does not hold the view any longer.
        const WebPage page = open();
        page.send(u"hold"_s);
        ASSERT_TRUE(pending.waitFor());
        view = page.controller()->contentView();
        page.controller()->leaveSilently();
    }
    screen.navigation()->pop(false);
    ASSERT_TRUE(waitUntil([&] { return view.isNull(); }));

    // The page after it, which has called in meanwhile, notes every message that reaches it.
    const WebPage next = open();
    // push returns the new length, which is never 0 here, so the original function still gets each
    // message.
    next.evaluate(
        uR"(var received = [];
        const handle = WallexJSBridge._handleMessageFromObjC;
        WallexJSBridge._handleMessageFromObjC = text => received.push(text) && handle(text);)"_s);
    ASSERT_EQ(next.call(u"none"_s), QVariantMap());
    pending.last()(QVariantMap{{u"late"_s, true}});
    // Sent after the late reply, so once its own reply is in, a stray one would have been noted as
    // well. Two messages are expected, both for \"none\".
    next.send(u"none"_s);
    ASSERT_TRUE(next.waitFor(u"replies.none.length === 1"_s));
    EXPECT_EQ(next.evaluate(u"received.length"_s), 2);
    EXPECT_EQ(next.evaluate(u"received.some(text => text.includes('late'))"_s), false);
}

} // namespace
} // namespace kestova::test
