#include "build_settings.h"
#include "kestova/web_container.h"
#include "orchestration/flow_test.h"
#include "platform/runtime/codecs/json.h"
#include "support/files.h"

namespace kestova::test {
namespace {

class PageActions : public FlowTest {
protected:
    WebPage consentPage() {
        flow.start(FlowKind::Full);
        return flow.page(u"consent"_s);
    }

    WebPage pageOfTheHost() {
        flow.gateway.serveFile("/shop.html", "<body>");
        flow.screen.navigation()->push(KSVWebContainer::openURL(flow.gateway.address("/shop.html")),
                                       false);
        return flow.page(u"shop"_s);
    }

    static QVariant ask(const WebPage& page, const QByteArray& data) {
        return page.call(kFoundation, json(data));
    }

    QVariant post(const WebPage& page, const QString& action, const QVariant& data) {
        return page.call(kFoundation, QVariantMap{{u"action"_s, action},
                                                  {u"url"_s, flow.gateway.address("/api")},
                                                  {u"data"_s, data}});
    }

    static constexpr QLatin1StringView kFoundation{"kestovaFoundation"};
};

TEST_F(PageActions, ReadAndWriteTheContextWhateverTheyAreSent) {
    const WebPage page = consentPage();
    const std::pair<const char*, const char*> exchanges[] = {
        {R"({"action": "query", "key": "ekycId"})", R"({"value": "flow-1"})"},
        {R"({"action": "add", "key": "k", "value": [1], "pipeType": "context"})", "{}"},
        {R"({"action": "query", "key": "k"})", R"({"value": [1]})"},
        {R"({"action": "delete", "key": "k"})", "{}"},
        {R"({"action": "query", "key": "k"})", "{}"},
        {R"({"action": "query", "key": "currentvc"})", "{}"},
        {R"({"action": "query", "key": "VCCache"})", "{}"},
        {R"({"action": "query", "key": {}})", "{}"},
        {R"({"action": "add", "key": "h5offlinepackage", "value": "/", "pipeType": "both"})", "{}"},
        {R"({"action": "query", "key": "h5offlinepackage"})", R"({"value": ""})"},
        {R"({"action": "add", "key": "VCCache", "value": [7], "pipeType": "context"})", "{}"},
        {R"({"action": "getInputParams"})", R"({"url": {"value": "consentUrl"}})"},
        {R"({"action": "getOutputParams", "type": "next"})", "{}"},
        {R"({"action": "needRpc", "type": "back"})", R"({"needRpc": false})"},
        {R"({"action": "sendRpc", "type": 7})", "{}"},
        {R"({"action": "getLanguage"})", R"({"language": "default"})"},
        {R"({"action": "getFEUIConfig"})", "{}"},
        {R"({"action": ["query"]})", R"({"error": "unsupported action"})"},
    };
    for (const auto& [data, reply] : exchanges) {
        EXPECT_EQ(ask(page, data), json(reply)) << data;
    }

    page.send(kFoundation, json(R"({"action": "add", "key": "k", "value": 1})"));
    EXPECT_FALSE(page.hasReplied(kFoundation));
    EXPECT_EQ(ask(page, R"({"action": "logging", "logSeedID": "seen", "logMessage": {"a": 1}})"),
              QVariant());
    EXPECT_EQ(flow.records.named(u"seen"_s).at(0).details, json(R"({"a": 1})"));

    ASSERT_TRUE(page.click(u"agree"_s));
    flow.page(u"choice"_s);
}

TEST_F(PageActions, SendRpcHandsOverTheReplyWithOnlyTheFieldsThatItHas) {
    const WebPage page = consentPage();
    constexpr char kSend[] = R"({"action": "sendRpc", "type": "next"})";
    scriptNextReply(R"({"nextIndex": 4, "vStack": [{"a": "K1"}], "response": [{"taskIndex": 3}]})");
    EXPECT_EQ(ask(page, kSend), json(R"({"success": true, "nextResponse": {"nextIndex": 4,
        "versionToken": "", "vStack": "[{\"a\":\"K1\"}]", "response": [{"taskIndex": 3}]}})"));

    failNextCalls(1);
    EXPECT_EQ(ask(page, kSend), json(R"({"success": false, "nextResponse": {}})"));
    EXPECT_EQ(flow.screen.find(u"KSVToastView"_s), nullptr);
}

TEST_F(PageActions, ShowAlertOffersTheNegativeButtonFirstIfThereIsOne) {
    const WebPage page = consentPage();
    page.send(kFoundation, json(R"({"action": "showAlert", "positive": "Yes", "negative": "No"})"));
    EXPECT_EQ(flow.screen.waitForAlert().value().buttons, QStringList({u"No"_s, u"Yes"_s}));
    ASSERT_TRUE(flow.screen.press(u"No"_s));
    EXPECT_EQ(page.reply(kFoundation), json(R"({"positive": false})"));

    page.send(kFoundation, json(R"({"action": "showAlert", "positive": "Yes", "negative": ""})"));
    EXPECT_EQ(flow.screen.waitForAlert().value().buttons, QStringList{u"Yes"_s});
}

QByteArray openssl(const QStringList& arguments, const QByteArray& input) {
    return runTool(u"openssl"_s, arguments, input).value();
}

TEST_F(PageActions, HttpRequestSpeaksWithAServerThatHasOnlyOpenssl) {
    const Recorder<QVariant> received;
    const QString keyFile = QString::fromStdString(gateway::Keys::developmentFolder() / "page.pem");
    flow.gateway.serve("/api", [received, keyFile](const gateway::Request& request) {
        const QVariantMap body = json(QByteArray::fromStdString(request.body)).toMap();
        const auto bytes = [&](const QString& name) {
            return QByteArray::fromBase64(body[name].toByteArray());
        };
        const QByteArray key =
            openssl({u"pkeyutl"_s, u"-decrypt"_s, u"-inkey"_s, keyFile}, bytes(u"contentSig"_s));
        const QStringList aes{u"enc"_s, u"-aes-128-cbc"_s,
                              u"-K"_s,  QString::fromLatin1(key.toHex()),
                              u"-iv"_s, QString::fromLatin1(QByteArray(build::kAesIv).toHex())};
        received(json(openssl(aes + QStringList{u"-d"_s}, bytes(u"content"_s))));
        return gateway::Response{.body = R"({"success": true, "response": ")" +
                                         openssl(aes, "42").toBase64().toStdString() + "\"}"};
    });

    const QVariant data = json(R"({"name": "Zoë"})");
    EXPECT_EQ(post(consentPage(), u"httpRequest"_s, data),
              json(R"({"success": true, "response": 42})"));
    EXPECT_EQ(received.values(), std::vector{data});
}

TEST_F(PageActions, HttpRequestsHaveOneFormForEveryFailure) {
    const WebPage page = consentPage();
    const QVariant failure = json(R"({"success": false, "response": ""})");
    const auto answerWith = [&](const gateway::Response& response) {
        flow.gateway.serve("/api", [response](auto&) { return response; });
    };
    for (const gateway::Response& response :
         {gateway::Response{500, "{}"},
          {200, "<html>"},
          {200, R"({"success": false})"},
          {200, R"({"success": true, "response": "AAAAAAAAAAAAAAAAAAAAAA=="})"}}) {
        answerWith(response);
        EXPECT_EQ(post(page, u"httpRequest"_s, QVariantMap()), failure) << response.body;
    }
    answerWith({200, "[1]"});
    EXPECT_EQ(post(page, u"plainTextHttpRequest"_s, QVariantMap()),
              json(R"({"success": true, "response": [1]})"));
    EXPECT_EQ(post(page, u"plainTextHttpRequest"_s, 7), failure);
}

TEST_F(PageActions, StartRunsFromAPageOfTheHost) {
    const WebPage page = pageOfTheHost();
    const auto issued = [&] {
        return QString::fromStdString(flow.flows.issue(FlowKind::Face).dump());
    };
    EXPECT_EQ(page.call(u"kestovaIdentity"_s, json(R"({"action": "startEkyc", "ekycId": ""})")),
              json(R"({"code": 1003, "subCode": "K7012", "result": "tessel request nil",
                       "extInfo": {}})"));
    EXPECT_EQ(page.call(u"kestovaIdentity"_s,
                        json(R"({"action": "startEkyc", "ekycId": "x", "ekycConfig": "{}"})"))
                  .toMap()[u"subCode"_s],
              u"K7031"_s);

    const QVariant reply =
        page.call(u"kestovaIdentity"_s, QVariantMap{{u"action"_s, u"startLinkup"_s},
                                                    {u"clientConfig"_s, issued()},
                                                    {u"bizParam"_s, u"{}"_s}});
    EXPECT_EQ(KSVTesselResponse::fromDict(reply.toMap()).code, KSVTesselCode::Success);

    EXPECT_EQ(page.call(u"kestovaFacade"_s, QVariantMap{{u"ksvConfig"_s, issued()}}),
              QVariantMap());
    EXPECT_TRUE(
        flow.gateway.requests(gateway::Gateway::kRpcPath).back().header("test-custom-header"));
    EXPECT_EQ(page.call(u"kestovaFacade"_s, json(R"({"ksvConfig": 7, "bizConfig": []})")),
              QVariantMap());
    EXPECT_EQ(depth(), 2u);

    const QVariant meta = page.call(u"kestovaIdentity"_s, json(R"({"action": "getMetaInfo"})"));
    EXPECT_TRUE(parseJsonObject(meta.toMap()[u"metaInfo"_s].toByteArray()));
}

} // namespace
} // namespace kestova::test
