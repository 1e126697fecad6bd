/*
 * Sends requests through the HTTP client to a full test gateway or, where the exact bytes and
 * their timing matter, to a raw server that writes its replies by hand. Each exchange waits for
 * its one reply, which carries either an answer or an error code. The cases deal with limits on
 * time and size, with framing, redirects, headers and compression, and mostly pair a refused input
 * with one just inside the bound.
 */
#include "platform/runtime/http_client.h"

#include "platform/runtime/codecs/gzip.h"
#include "support/raw_server.h"
#include "support/sessions/test_gateway.h"
#include "support/wait.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <map>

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
        // No value means that an answer came, whatever its status.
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
    // Only web addresses are fetched; a file address must not read from the local disk.
    EXPECT_EQ(errorOf({.url = u"file:///etc/passwd"_s}), HttpErrorCode::BadUrl);

    server.holdNext("/slow");
    EXPECT_EQ(errorOf({.url = server.address("/slow"), .timeout = 50ms}), HttpErrorCode::TimedOut);

    server.serve("/torn", [](const auto&) {
        // The connection ends before the announced body is complete, which has to be an error and
        // not a short answer.
        return gateway::Response{.body = std::string(1000, 'x'), .breaksOff = true};
    });
    EXPECT_EQ(errorOf({.url = server.address("/torn")}), HttpErrorCode::ConnectionLost);
}

TEST_F(HttpClient, SendsABodyOnceWhenTheServerHangsUpWithoutAnswer) {
    // Qt sends a request again on a fresh connection as readily as on one that has served a
    // reply. The server closes each connection after its reply, and says so: a request sent on a
    // connection that it had already closed would never reach it.
    const test::RawServer raw([](test::RawServer::Connection& connection, const auto& request) {
        // Only GET is answered. Any other request is read and recorded, and then gets nothing
        // back.
        if (request.head.starts_with("GET")) {
            connection.write("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok");
        }
    });
    const QString url = QString::fromStdString(raw.url("/"));
    for (const QByteArray method : {"POST", "PUT", "POST"}) {
        SCOPED_TRACE(method.toStdString());
        // Each round first lets a GET succeed, so that the client already knows this server when
        // the upload follows.
        EXPECT_EQ(exchange({.url = url}).body, "ok");
        const std::size_t earlier = raw.requests().size();

        const HttpReply reply = exchange({.method = method, .url = url, .body = "upload"});
        ASSERT_TRUE(reply.error);
        EXPECT_EQ(reply.error->code, HttpErrorCode::ConnectionLost);
        // A repeated upload would raise the count by two, and the server would have taken the same
        // body twice.
        EXPECT_EQ(raw.requests().size(), earlier + 1);
    }
}

TEST_F(HttpClient, EndsAReplyThatTricklesOrGrowsPastItsBound) {
    // Each writes until the client has gone, or for some seconds at most.
    const test::RawServer raw([](test::RawServer::Connection& connection, const auto& request) {
        const bool trickles = request.head.starts_with("GET /trickle");
        connection.write(trickles ? "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n"
                                  : "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        const std::string piece(trickles ? 1 : 64 * 1024, 'x');
        // At 10 ms a byte the trickle would last about 10 seconds, and it keeps moving, so only
        // the deadline for the whole exchange can end it at 300 ms. The endless reply passes its
        // bound of 100,000 bytes with the second piece of 65,536.
        for (int i = 0; i < 1000 && connection.write(piece) && connection.pause(10ms); ++i) {
        }
    });
    server.serveFile("/announced", std::string(2000, 'x'));

    const struct {
        const char* what;
        HttpRequest request;
        HttpErrorCode error;
    } cases[] = {
        {"a byte at a time",
         {.url = QString::fromStdString(raw.url("/trickle")), .deadline = 300ms},
         HttpErrorCode::TimedOut},
        {"no end",
         {.url = QString::fromStdString(raw.url("/endless")), .maxReplySize = 100'000},
         HttpErrorCode::ReplyTooLarge},
        {"too long a length",
         {.url = server.address("/announced"), .maxReplySize = 1999},
         HttpErrorCode::ReplyTooLarge},
    };
    for (const auto& [what, request, error] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(errorOf(request), error);
    }
    // The bound itself is allowed: 2000 bytes pass where 1999 was too little for them.
    EXPECT_EQ(exchange({.url = server.address("/announced"), .maxReplySize = 2000}).body,
              QByteArray(2000, 'x'));
}

TEST_F(HttpClient, WaitsForAPeerThatTakesABodySlowly) {
    // The system takes a body this small at once, so that nothing moves that the client could see
    // while the server reads.
    const std::string body(16 * 1024, 'x');
    const auto answer = [](test::RawServer::Connection& connection, const auto&) {
        connection.write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    };
    // At this pace the 16 KiB take about 16 * 50 = 800 ms, four times the timeout below.
    const test::RawServer slow(answer, test::RawServer::Pace{.bytes = 1024, .every = 50ms});
    // Takes a kilobyte and then nothing.
    const test::RawServer deaf(answer, test::RawServer::Pace{.bytes = 1024, .every = 1h});
    // The lowest rate stretches the time allowed: 16,384 bytes at 1024 a second may take 16
    // seconds, so the slow server still gets to answer.
    HttpRequest upload{.method = "POST",
                       .url = QString::fromStdString(slow.url("/")),
                       .body = QByteArray::fromStdString(body),
                       .timeout = 200ms,
                       .minUploadRate = 1024};

    const HttpReply reply = exchange(upload);
    EXPECT_FALSE(reply.error);
    EXPECT_EQ(reply.body, "ok");
    ASSERT_EQ(slow.requests().size(), 1U);
    EXPECT_EQ(slow.requests().at(0).body, body);
    // The whole exchange is given that time as well.
    EXPECT_EQ(exchange({.method = "POST",
                        .url = upload.url,
                        .body = upload.body,
                        .deadline = 200ms,
                        .minUploadRate = 1024})
                  .body,
              "ok");

    upload.url = QString::fromStdString(deaf.url("/"));
    // At 1 MiB a second the same body earns only about 16 ms more, so the wait for the deaf server
    // soon ends.
    upload.minUploadRate = 1024 * 1024;
    EXPECT_EQ(errorOf(upload), HttpErrorCode::TimedOut);
}

TEST_F(HttpClient, EndsAReplyThatInflatesPastItsBoundAsItDoes) {
    // Past the 10 MB where Qt would check the body itself.
    constexpr qint64 kBound = 16 * 1024 * 1024;
    // Zeros pack so well that the announced length is far below the bound; only the inflated size,
    // twice the bound, goes past it.
    const QByteArray packed = *gzip(QByteArray(2 * kBound, '\0'));
    const test::RawServer bomb([&](test::RawServer::Connection& connection, const auto&) {
        connection.write("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                         std::to_string(packed.size()) + "\r\n\r\n" + packed.toStdString());
    });
    const QTemporaryDir folder;
    const QString file = folder.filePath(u"model"_s);

    // A reply kept in memory and one written to a file have to obey the same bound.
    for (const auto& replyFile : {std::optional<QString>(), std::optional(file)}) {
        SCOPED_TRACE(replyFile.value_or(u"in memory"_s).toStdString());
        EXPECT_EQ(errorOf({.url = QString::fromStdString(bomb.url("/")),
                           .timeout = 10s,
                           .maxReplySize = kBound,
                           .replyFile = replyFile}),
                  HttpErrorCode::ReplyTooLarge);
    }
    // Nothing of the reply that was broken off may stay on disk.
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(HttpClient, AReplyWithoutSoundFramingIsNoAnswer) {
    // Makes a block of header lines of a given number and size, to reach the bounds on the head
    // one at a time.
    const auto fields = [](int count, std::size_t size) {
        std::string head;
        for (int i = 0; i < count; ++i) {
            head += "X-" + std::to_string(i) + ": " + std::string(size, 'v') + "\r\n";
        }
        return head;
    };
    // Lengths that contradict each other, are negative or do not fit into 64 bits are refused,
    // whereas "2, 2" says the same thing twice and passes. The torn gzip stream lacks the last
    // four bytes of its trailer. Eighty fields of 1000 bytes are too long a head and two hundred
    // short ones too many, while fifty long ones are still within both bounds.
    const std::map<std::string, std::string> replies = {
        {"/two-lengths", "Content-Length: 2\r\nContent-Length: 5\r\n\r\nokay!"},
        {"/negative-length", "Content-Length: -1\r\n\r\nok"},
        {"/overlong-length", "Content-Length: 100000000000000000002\r\n\r\nok"},
        {"/repeated-length", "Content-Length: 2, 2\r\n\r\nok"},
        {"/torn-gzip", "Content-Encoding: gzip\r\n\r\n" + gzip("ok")->chopped(4).toStdString()},
        {"/long-head", fields(80, 1000) + "Content-Length: 2\r\n\r\nok"},
        {"/many-fields", fields(200, 10) + "Content-Length: 2\r\n\r\nok"},
        {"/head-within-bound", fields(50, 1000) + "Content-Length: 2\r\n\r\nok"},
    };
    const test::RawServer raw([&](test::RawServer::Connection& connection, const auto& request) {
        // Cuts the path out of the request line: it starts after the four characters of "GET " and
        // runs to the next space.
        const std::string path = request.head.substr(4, request.head.find(' ', 4) - 4);
        connection.write("HTTP/1.1 200 OK\r\nConnection: close\r\n" + replies.at(path));
    });

    const struct {
        const char* path;
        std::optional<HttpErrorCode> error;
    } cases[] = {
        {"/two-lengths", HttpErrorCode::ConnectionLost},
        {"/negative-length", HttpErrorCode::ConnectionLost},
        {"/overlong-length", HttpErrorCode::ConnectionLost},
        {"/repeated-length", std::nullopt},
        {"/torn-gzip", HttpErrorCode::ConnectionLost},
        {"/long-head", HttpErrorCode::ReplyTooLarge},
        {"/many-fields", HttpErrorCode::ReplyTooLarge},
        {"/head-within-bound", std::nullopt},
    };
    for (const auto& [path, error] : cases) {
        SCOPED_TRACE(path);
        const HttpReply reply = exchange({.url = QString::fromStdString(raw.url(path))});
        EXPECT_EQ(reply.error ? std::optional(reply.error->code) : std::nullopt, error);
        // A refused reply must not hand on the part of its body that did arrive.
        EXPECT_EQ(reply.body, error ? "" : "ok");
    }
}

TEST_F(HttpClient, FollowsRedirectsWithinItsOriginOnly) {
    const test::TestGateway elsewhere;
    const auto redirect = [](int status, std::string target) {
        // The target is captured by value, because the handler outlives this call.
        return [status, target](const auto&) {
            return gateway::Response{.status = status, .headers = {{"Location", target}}};
        };
    };
    server.serve("/307-away", redirect(307, elsewhere.url("/taken")));
    server.serve("/302-away", redirect(302, elsewhere.url("/taken")));
    server.serve("/307-here", redirect(307, "/echo"));
    server.serve("/echo", [](const gateway::Request& request) {
        return gateway::Response{.body = request.method + " " + request.body};
    });
    const auto post = [&](const std::string& path) {
        return exchange({.method = "POST",
                         .url = server.address(path),
                         .headers = {{"appId", "app"}},
                         .body = "sealed"});
    };

    // The caller gets the redirect itself as its answer, and the other server must not see any
    // request, neither headers nor body.
    EXPECT_EQ(post("/307-away").status, 307);
    EXPECT_EQ(post("/302-away").status, 302);
    EXPECT_THAT(elsewhere.requests("/taken"), testing::IsEmpty());
    // Within the origin a 307 keeps the method and the body, which the echo shows.
    EXPECT_EQ(post("/307-here").body, "POST sealed");
}

TEST_F(HttpClient, NoHeaderSmugglesInAnother) {
    // A line break in a name or value, or a zero byte, drops the whole field instead of cutting
    // it. Names are compared without regard to case, so "good" replaces "Good".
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
    // When a request sets this header itself, Qt leaves the reply packed, so the client has to
    // inflate it on its own.
    EXPECT_EQ(exchange({.url = url, .headers = {{"Accept-Encoding", "gzip"}}}).body, "inflated");
}

} // namespace
} // namespace kestova
