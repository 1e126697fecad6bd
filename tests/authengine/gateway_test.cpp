/*
 * Checks the bytes of an upload request, then sends requests through the gateway facade to a test
 * gateway. The facade tests go through `ask`, which sends "ping", waits for the callback and
 * returns what it was given as one `Answer`. Where a `TestGateway` stands relative to a call
 * matters, since a request made before one exists fails with its own code. The settings are shared
 * through `getInstance`, so the test that switches the environment also switches it back.
 */
#include "authengine/gateway/gateway_facade.h"
#include "authengine/gateway/upload_envelope.h"
#include "core/rpc/envelope.h"
#include "core/settings/mutable_setting.h"
#include "support/echo_messages.h"
#include "support/sessions/test_gateway.h"
#include "support/wait.h"

#include <QScopeGuard>

#include <gmock/gmock.h>

namespace kestova {
namespace {

// Filled by position from the callback's arguments, so the fields must keep their order: success,
// reply, exception.
struct Answer {
    bool success = false;
    std::shared_ptr<RpcReply> reply;
    KSVException exception;
};

Answer ask(const QVariantMap& config) {
    // The callback takes a copy of the recorder while this one is read, so the test counts on
    // copies sharing what they record.
    const test::Recorder<Answer> answers;
    NVXGatewayFacade().request(test::BytesMessage("ping"), config,
                               [answers](const auto&... answer) { answers({answer...}); });
    EXPECT_TRUE(answers.waitFor());
    return answers.last();
}

QVariantMap echoConfig() {
    return NVXGatewayFacade::configFor<test::BytesMessage>(u"echo"_s);
}

TEST(UploadEnvelope, HoldsTheBlobInFieldTwoAndItsKeyInFieldThree) {
    EXPECT_EQ(NVXRuxRequestBuilder::buildRequestwithCypherData("kk", "bbb").pbSerialize()->toHex(),
              "12036262621a026b6b");
    // Empty fields are still written, each with length zero, instead of being left out.
    EXPECT_EQ(NVXRuxUploadGwRequest().pbSerialize()->toHex(), "12001a00");
}

TEST(GatewayFacade, TakesKeyMerchantAndHeadersFromTheSettings) {
    test::TestGateway server;
    server.serveOperation("echo", [](const gateway::Call& call) { return call.payload; });
    auto& settings = KestovaMutableSetting::getInstance();
    // A guard, because a failed `ASSERT` returns early and would otherwise leave the test
    // environment set for later tests.
    const auto restore = qScopeGuard([&] { settings.setEnvironment(0); });
    settings.setEnvironment(KestovaMutableSetting::kTestEnvironment);
    QVariantMap head = settings.headConfig().value();
    head.insert(kHeadBizParamHeaderKey, QVariantMap{{u"X-Region"_s, u"eu"_s}});
    settings.setHeadConfig(head);

    const Answer answer = ask(echoConfig());
    ASSERT_TRUE(answer.success);
    EXPECT_EQ(dynamic_cast<test::BytesMessage&>(*answer.reply).bytes, "ping");
    EXPECT_EQ(answer.exception.code, u"0"_s);
    EXPECT_FALSE(answer.exception.message);

    EXPECT_EQ(server.calls().at(0).key, gateway::KeyName::Test);
    EXPECT_EQ(server.calls().at(0).merchantId, server.kMerchantId);
    const gateway::Request request = server.requests(server.kRpcPath).at(0);
    EXPECT_EQ(request.header("appId"), server.kAppId);
    EXPECT_EQ(request.header("workspaceId"), server.kWorkspaceId);
    EXPECT_EQ(request.header("X-Region"), "eu");
}

TEST(GatewayFacade, DescribesAFailureByItsCode) {
    // Must come before the `TestGateway` below, whose presence would change the code.
    EXPECT_EQ(ask(echoConfig()).exception.code, u"2"_s) << "no gateway is set";

    const test::TestGateway server;
    const Answer refusal = ask(echoConfig());
    EXPECT_FALSE(refusal.success);
    EXPECT_EQ(refusal.exception.code, u"3000"_s);
    EXPECT_TRUE(refusal.exception.message->contains("com.kestova.rpc error 3000"_L1));
    EXPECT_TRUE(std::dynamic_pointer_cast<KSVEncryptionResponse>(refusal.reply));

    QVariantMap config = echoConfig();
    // Moves the operation to a key that the facade doesn't read, so the request names none.
    config.insert(u"operationType"_s, config.take(u"oprationType"_s));
    EXPECT_EQ(ask(config).exception.code, u"7004"_s);
}

} // namespace
} // namespace kestova
