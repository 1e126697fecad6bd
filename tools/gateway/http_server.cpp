#include "gateway/http_server.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace kestova::gateway {
namespace {

constexpr char kHost[] = "127.0.0.1";
constexpr int kStatusServerError = 500;

std::string lowerCase(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

Request convert(const httplib::Request& source) {
    Request request{.method = source.method,
                    .path = source.path,
                    .query = {source.params.begin(), source.params.end()},
                    .body = source.body};
    for (const auto& [name, value] : source.headers) {
        request.headers.emplace(lowerCase(name), value);
    }
    return request;
}

void fill(httplib::Response& target, const Response& response) {
    target.status = response.status;
    target.headers.insert(response.headers.begin(), response.headers.end());
    if (!response.breaksOff) {
        return target.set_content(response.body, response.contentType);
    }
    target.set_content_provider(
        response.body.size(), response.contentType,
        [body = response.body](std::size_t, std::size_t, httplib::DataSink& sink) {
            sink.write(body.data(), body.size() / 2);
            return false;
        });
}

Response answer(const Handler& handler, const Request& request) {
    try {
        return handler(request);
    } catch (const std::exception& error) {
        return {kStatusServerError, error.what(), "text/plain"};
    }
}

void configure(httplib::Server& server) {
    // Idle connections would hold up the shutdown.
    server.set_keep_alive_max_count(1);
    server.set_keep_alive_timeout(2);
    server.set_read_timeout(60);
    server.set_tcp_nodelay(true);
    // The library's default lets two processes share a port.
    server.set_socket_options([](socket_t socket) {
        const int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
}

} // namespace

std::optional<std::string> Request::header(std::string name) const {
    const auto found = headers.find(lowerCase(std::move(name)));
    return found == headers.end() ? std::nullopt : std::optional(found->second);
}

HttpServer::HttpServer(int port, Handler handler)
    : server_(std::make_unique<httplib::Server>()), port_(port) {
    configure(*server_);
    const httplib::Server::Handler serve = [handler = std::move(handler)](
                                               const httplib::Request& request,
                                               httplib::Response& response) {
        fill(response, answer(handler, convert(request)));
    };
    server_->Get(".*", serve).Post(".*", serve).Options(".*", serve);

    if (port == 0) {
        port_ = server_->bind_to_any_port(kHost);
    } else if (!server_->bind_to_port(kHost, port)) {
        port_ = -1;
    }
    if (port_ < 0) {
        throw std::runtime_error("cannot listen on port " + std::to_string(port));
    }
    listener_ = std::thread([this] { server_->listen_after_bind(); });
    // A server that is not running yet cannot be stopped.
    while (!server_->is_running()) {
        std::this_thread::yield();
    }
}

HttpServer::~HttpServer() {
    server_->stop();
    listener_.join();
}

std::string HttpServer::origin() const {
    return std::string("http://") + kHost + ':' + std::to_string(port_);
}

} // namespace kestova::gateway
