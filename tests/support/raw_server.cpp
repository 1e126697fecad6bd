/*
 * Runs a small HTTP listener on a loopback port, with one acceptor thread and one more thread per
 * connection. A connection's thread reads one request, records it, and hands it to the script with
 * a `Connection` to answer through. The mutex guards the stop flag, the recorded requests and the
 * adding of threads. Pauses wait on the condition variable, which lets the destructor end them
 * early.
 */
#include "support/raw_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <stdexcept>

namespace kestova::test {
namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";
/// A client that stalls in the middle of its request does not hold the server up for longer.
constexpr timeval kReadPatience{.tv_sec = 10, .tv_usec = 0};

// Lower-cases its own copy of the head, so that the field matches in any case. The line break in
// the pattern keeps it from matching the tail of another field's name. "Content-Length: 12" gives
// 12; a missing field or a value that is no number gives 0.
std::size_t contentLength(std::string head) {
    std::ranges::transform(head, head.begin(), [](unsigned char c) { return std::tolower(c); });
    constexpr std::string_view kField = "\r\ncontent-length:";
    const std::size_t at = head.find(kField);
    if (at == std::string::npos) {
        return 0;
    }
    std::size_t start = at + kField.size();
    while (start < head.size() && head[start] == ' ') {
        ++start;
    }
    std::size_t length = 0;
    std::from_chars(head.data() + start, head.data() + head.size(), length);
    return length;
}

} // namespace

/// Absent when the peer stops before the request is whole, or the server stops.
std::optional<RawRequest> RawServer::readRequest(int socket) {
    std::string received;
    char buffer[4096];
    const std::size_t readSize =
        reading_ ? std::min(reading_->bytes, sizeof buffer) : sizeof buffer;
    std::size_t headEnd = std::string::npos;
    std::size_t wholeSize = 0;
    while (headEnd == std::string::npos || received.size() < wholeSize) {
        // The first read comes without a pause; each later one waits first, and gives the request
        // up when the server stops.
        if (reading_ && !received.empty() && !pause(reading_->every)) {
            return std::nullopt;
        }
        const ssize_t count = recv(socket, buffer, readSize, 0);
        // 0 means that the peer has closed its side; a negative count includes the receive timeout
        // set in `serve`.
        if (count <= 0) {
            return std::nullopt;
        }
        received.append(buffer, static_cast<std::size_t>(count));
        if (headEnd == std::string::npos &&
            (headEnd = received.find(kHeadEnd)) != std::string::npos) {
            // With the blank line found at 60 and a length of 10, the whole request is 60 + 4 + 10
            // = 74 bytes. Until the head is complete `wholeSize` is unknown, so the loop tests
            // `headEnd` first.
            wholeSize = headEnd + kHeadEnd.size() + contentLength(received.substr(0, headEnd));
        }
    }
    const std::size_t bodyStart = headEnd + kHeadEnd.size();
    return RawRequest{received.substr(0, bodyStart),
                      received.substr(bodyStart, wholeSize - bodyStart)};
}

bool RawServer::pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    // `wait_for` returns the predicate's value, so this is true only when the time ran out without
    // a stop.
    return !stopping_.wait_for(lock, duration, [&] { return isStopping_; });
}

bool RawServer::Connection::write(std::string_view bytes) {
    while (!bytes.empty()) {
        // May take only part of the bytes, hence the loop. Without MSG_NOSIGNAL, writing to a peer
        // that has gone would raise SIGPIPE and could end the test process.
        const ssize_t count = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (count <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool RawServer::Connection::pause(std::chrono::milliseconds duration) {
    return server_.pause(duration);
}

RawServer::RawServer(Script script, std::optional<Pace> reading)
    : script_(std::move(script)), reading_(reading) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the system pick a free one; `getsockname` below reads back which it was.
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener_, SOMAXCONN) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { accept(); });
}

RawServer::~RawServer() {
    {
        const std::lock_guard lock(mutex_);
        isStopping_ = true;
    }
    stopping_.notify_all();
    // Wakes the acceptor, which then takes no further connection.
    shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    close(listener_);
    // With the acceptor joined, nothing adds to `connections_` any more, so it needs no lock.
    // Holding the mutex here would deadlock with a connection that still has to record its
    // request.
    for (std::thread& connection : connections_) {
        connection.join();
    }
}

std::string RawServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<RawRequest> RawServer::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

void RawServer::accept() {
    for (;;) {
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        // The flag is checked and the thread added under one lock, so no connection starts once
        // the destructor has set the flag.
        const std::lock_guard lock(mutex_);
        if (socket < 0 || isStopping_) {
            if (socket >= 0) {
                close(socket);
            }
            return;
        }
        connections_.emplace_back([this, socket] { serve(socket); });
    }
}

void RawServer::serve(int socket) {
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &kReadPatience, sizeof kReadPatience);
    if (const auto request = readRequest(socket)) {
        {
            // Recorded before the script runs, so a test that has received the answer also finds
            // the request in `requests`.
            const std::lock_guard lock(mutex_);
            requests_.push_back(*request);
        }
        Connection connection(*this, socket);
        script_(connection, *request);
    }
    shutdown(socket, SHUT_RDWR);
    close(socket);
}

} // namespace kestova::test
