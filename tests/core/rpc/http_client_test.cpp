#include "platform/runtime/http_client.h"

#include "platform/runtime/codecs/gzip.h"
#include "support/sessions/test_gateway.h"
#include "support/wait.h"

#include <gmock/gmock.h>

namespace kestova {
namespace {

class HttpClient : public testing::Test {
protected:
    static HttpReply exchange(HttpRequest request) {
        const test::Recorder<HttpReply> replies;
        sendHttpRequest(std::move(request), replies);
        EXPECT_TRUE(replies.waitFor());
        return replies.last();
    }

    static std::optional<HttpErrorCode> errorOf(HttpRequest request) {
        const auto error = exchange(std::move(request)).error;
        return error ? std::optional(error->code) : std::nullopt;
    }

    test::TestGateway server;
};

TEST_F(HttpClient, AnErrorStatusIsAnAnswer) {
    const HttpReply reply = exchange({.url = server.address("/missing")});
    EXPECT_FALSE(reply.error);
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.body, "not found");
}

TEST_F(HttpClient, SaysWhyNoWholeReplyCame) {
    EXPECT_EQ(errorOf({.url = test::unreachableAddress()}), HttpErrorCode::CannotConnectToHost);
    EXPECT_EQ(errorOf({.url = u"file:///etc/passwd"_s}), HttpErrorCode::BadUrl);

    server.holdNext("/slow");
    EXPECT_EQ(errorOf({.url = server.address("/slow"), .timeout = 50ms}), HttpErrorCode::TimedOut);

    server.serve("/torn", [](const auto&) {
        return gateway::Response{.body = std::string(1000, 'x'), .breaksOff = true};
    });
    EXPECT_EQ(errorOf({.url = server.address("/torn")}), HttpErrorCode::ConnectionLost);
}

TEST_F(HttpClient, NoHeaderSmugglesInAnother) {
    exchange({.url = server.address("/"),
              .headers = {{"appId", "a\r\nEvil: 1"},
                          {"b\r\nEvil", "2"},
                          {"Nul", QByteArray("a\0b", 3)},
                          {"Good", "first"},
                          {"good", "second"}}});

    const gateway::Request request = server.requests("/").at(0);
    for (const char* name : {"Evil", "appId", "b", "Nul"}) {
        EXPECT_FALSE(request.header(name)) << name;
    }
    EXPECT_EQ(request.header("Good"), "second");
}

TEST_F(HttpClient, InflatesAReplyWhoeverAskedForGzip) {
    server.serve("/packed", [](const auto&) {
        return gateway::Response{.body = gzip("inflated")->toStdString(),
                                 .headers = {{"Content-Encoding", "gzip"}}};
    });
    const QString url = server.address("/packed");
    EXPECT_EQ(exchange({.url = url}).body, "inflated");
    EXPECT_EQ(exchange({.url = url, .headers = {{"Accept-Encoding", "gzip"}}}).body, "inflated");
}

} // namespace
} // namespace kestova
