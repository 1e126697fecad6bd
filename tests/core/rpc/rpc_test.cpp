#include "build_settings.h"
#include "core/rpc/encryption_rpc_facade.h"
#include "core/rpc/envelope.h"
#include "core/rpc/rpc_facade.h"
#include "platform/runtime/threads/queues.h"
#include "support/echo_messages.h"
#include "support/raw_server.h"
#include "support/sessions/test_gateway.h"
#include "support/wait.h"

#include <gmock/gmock.h>

namespace kestova {
namespace {

using gateway::Fault;
using gateway::Response;
using test::BytesMessage;
using test::JsonMessage;

struct Outcome {
    bool success = false;
    std::optional<qint64> code;
    std::shared_ptr<RpcReply> reply;
};

class Rpc : public testing::Test {
protected:
    Rpc() {
        server.serveOperation("echo", [](const gateway::Call& call) { return call.payload; });
    }
    ~Rpc() override { KSVRpcFacade::setLimits(std::nullopt); }

    template <class Facade = KSVEncryptionRpcFacade>
    Outcome send(const RpcRequest& request) {
        const test::Recorder<Outcome> outcomes;
        Facade().send(request, config, [outcomes](bool success, auto error, const auto& reply) {
            outcomes(
                {success, error ? std::optional(qToUnderlying(error->code)) : std::nullopt, reply});
        });
        EXPECT_TRUE(outcomes.waitFor());
        EXPECT_TRUE(waitForGlobalQueue(test::kPatience));
        EXPECT_EQ(outcomes.count(), 1U);
        return outcomes.last();
    }

    test::TestGateway server;
    KSVRPCConfig config{.gateway = server.address(server.kRpcPath),
                        .operationType = u"echo"_s,
                        .returnType = returnTypeFor<JsonMessage>(),
                        .pubkey = QString::fromLatin1(build::kTestPublicKey)};
    const JsonMessage question{{{u"x"_s, 1}}};
};

TEST_F(Rpc, CarriesJsonThereAndBackUnreadably) {
    config.merchantid = u"m1"_s;
    const Outcome outcome = send(question);

    ASSERT_TRUE(outcome.success);
    EXPECT_FALSE(outcome.code);
    EXPECT_EQ(dynamic_cast<JsonMessage&>(*outcome.reply).members, question.members);
    const gateway::Call call = server.calls().at(0);
    EXPECT_EQ(call.payload, R"({"x":1})");
    EXPECT_EQ(call.merchantId, "m1");
    EXPECT_EQ(call.key, gateway::KeyName::Test);
    EXPECT_EQ(server.requests(server.kRpcPath).at(0).body.find(call.payload), std::string::npos);
}

TEST_F(Rpc, CarriesProtobufToAClassNamedPlainly) {
    returnTypeFor<BytesMessage>();
    config.returnType = BytesMessage::kClassName;
    const BytesMessage large{QByteArray(1 << 20, '\x07')};

    const Outcome outcome = send(large);
    ASSERT_TRUE(outcome.success);
    EXPECT_TRUE(dynamic_cast<BytesMessage&>(*outcome.reply).bytes == large.bytes);
}

TEST_F(Rpc, CustomHeadersReplaceAllButTheContentType) {
    config.appId = u"app"_s;
    config.workspaceId = u"space\r\nEvil: 1"_s;
    config.operationType = u"other"_s;
    config.customHeader = {{u"Operation-Type"_s, u"echo.sec"_s}, {u"content-type"_s, u"a/b"_s}};
    EXPECT_TRUE(send(question).success);

    const gateway::Request request = server.requests(server.kRpcPath).at(0);
    EXPECT_EQ(request.header("appId"), "app");
    EXPECT_EQ(request.header("Content-Type"), "application/protobuf");
    EXPECT_FALSE(request.header("Evil"));
}

TEST_F(Rpc, FailsOnceWhateverTheServerSends) {
    const struct {
        const char* what;
        Fault fault;
        qint64 code;
        bool bringsEnvelope;
    } cases[] = {
        {"an error status", {Response{.status = 500, .body = "x"}}, 2, false},
        {"a torn reply", {Response{.body = std::string(99, 'x'), .breaksOff = true}}, 2, false},
        {"no body", {Response{}}, 5000, false},
        {"no envelope", {Response{.body = "\xFF\xFF\xFF"}}, 6005, false},
        {"no result code", {.retCode = ""}, 6005, true},
        {"a refusal", {.retCode = "1002"}, 1002, true},
        {"a refusal in words", {.retCode = "DENIED"}, 0, true},
        {"no content", {.retCode = "100"}, 6005, true},
        {"half a block",
         {Response{.body = "\x0A\x03xyz\x12\x03"
                           "100"}},
         6005,
         true},
        {"an empty payload", {.payload = ""}, 6005, true},
        {"broken JSON", {.payload = "{"}, 3002, true},
        {"JSON that is no object", {.payload = "[]"}, 3002, true},
    };
    for (const auto& [what, fault, code, bringsEnvelope] : cases) {
        SCOPED_TRACE(what);
        server.injectFault("echo", fault);
        const Outcome outcome = send(question);
        EXPECT_FALSE(outcome.success);
        EXPECT_EQ(outcome.code, code);
        EXPECT_EQ(!!std::dynamic_pointer_cast<KSVEncryptionResponse>(outcome.reply),
                  bringsEnvelope);
    }
}

TEST_F(Rpc, AnExchangeBeyondItsBoundsFailsAsOneWithoutReply) {
    constexpr qint64 kMaxReplySize = 64 * 1024;
    KSVRpcFacade::setLimits(
        RpcLimits{.idleTimeout = 10s, .exchangeTimeout = 300ms, .maxReplySize = kMaxReplySize});
    const test::RawServer raw([](test::RawServer::Connection& connection, const auto& request) {
        if (request.head.starts_with("POST /trickle")) {
            connection.write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
            for (int i = 0; i < 1000 && connection.write("x") && connection.pause(10ms); ++i) {
            }
        }
    });
    const test::TestGateway elsewhere;

    server.injectFault("echo", {Response{.body = std::string(kMaxReplySize + 1, 'x')}});
    EXPECT_EQ(send(question).code, 2);

    server.injectFault(
        "echo",
        {Response{.status = 307, .headers = {{"Location", elsewhere.url(server.kRpcPath)}}}});
    EXPECT_EQ(send(question).code, 2);
    EXPECT_THAT(elsewhere.requests(server.kRpcPath), testing::IsEmpty());

    config.gateway = QString::fromStdString(raw.url("/trickle"));
    EXPECT_EQ(send(question).code, 2);
    config.gateway = QString::fromStdString(raw.url("/hang-up"));
    EXPECT_EQ(send(question).code, 2);
    EXPECT_EQ(raw.requests().size(), 2U);
}

TEST_F(Rpc, AReplyThatItsClassCannotReadIsAFailure) {
    config.returnType = u"NoSuchClass"_s;
    EXPECT_EQ(send(question).code, 3002);

    RpcReplyClasses::add(u"Throws"_s, [](const QByteArray&) -> std::shared_ptr<RpcReply> {
        throw std::runtime_error("unreadable");
    });
    config.returnType = u"Throws"_s;
    EXPECT_EQ(send(question).code, 3002);
    EXPECT_EQ(send<KSVRpcFacade>(KSVEncryptionRequest()).code, 3002);
}

TEST_F(Rpc, LeavesABadKeyForTheServerToReport) {
    config.pubkey = u"no key"_s;
    EXPECT_EQ(send(question).code, 1002);
}

TEST_F(Rpc, SendsNothingThatIsIncomplete) {
    EXPECT_EQ(send(RpcRequest()).code, -1);
    EXPECT_EQ(send(JsonMessage{{{u"not JSON"_s, QSize(1, 1)}}}).code, -1);
    EXPECT_EQ(send<KSVRpcFacade>(question).code, -1);
    config.returnType.reset();
    EXPECT_EQ(send<KSVRpcFacade>(question).code, -2);
    config.operationType.reset();
    EXPECT_EQ(send<KSVRpcFacade>(question).code, 7004);
    EXPECT_EQ(send(question).code, 7004);
    EXPECT_THAT(server.requests(server.kRpcPath), testing::IsEmpty());
}

} // namespace
} // namespace kestova
