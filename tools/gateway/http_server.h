#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace kestova::gateway {

struct Request {
    std::string method;
    /// Decoded, without the query.
    std::string path;
    std::map<std::string, std::string> query;
    /// By their names in lower case.
    std::map<std::string, std::string> headers;
    std::string body;

    /// `name` in any case.
    std::optional<std::string> header(std::string name) const;
};

/// A text or JSON body is compressed for a client that accepts gzip.
struct Response {
    int status = 200;
    std::string body;
    std::string contentType = "application/octet-stream";
    std::map<std::string, std::string> headers;
    /// Announces the whole body, sends half of it and closes the connection.
    bool breaksOff = false;
};

using Handler = std::function<Response(const Request&)>;

/// Serves loopback from its construction to its destruction, which waits for running handlers.
class HttpServer {
public:
    /// Port 0 takes a free one. Throws when the port is taken. An exception from the handler, which
    /// runs on several threads at once, is answered with status 500.
    HttpServer(int port, Handler handler);
    ~HttpServer();

    /// "http://127.0.0.1:port"
    std::string origin() const;

private:
    std::unique_ptr<httplib::Server> server_;
    int port_;
    std::thread listener_;
};

} // namespace kestova::gateway
