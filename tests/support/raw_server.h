#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kestova::test {

/// One request as it reached a `RawServer`: the head as sent, and a body of its "Content-Length".
struct RawRequest {
    std::string head;
    std::string body;
};

/// A loopback server that speaks HTTP only as far as its test scripts it, for the replies that a
/// well-behaved server never sends: none at all, one that trickles in, or one without end.
///
/// Each connection's first request is read whole and recorded, at the given pace if any; then the
/// script answers, and the connection is closed when the script returns. The destructor cuts every
/// pause short, so that a script that loops on `pause` ends, and waits for all connections.
class RawServer {
public:
    /// A reader on a slow line: `bytes` at a time, with `every` between.
    struct Pace {
        std::size_t bytes = 0;
        std::chrono::milliseconds every{0};
    };

    class Connection {
    public:
        /// False once the peer has gone.
        bool write(std::string_view bytes);
        /// False when the server is stopping.
        bool pause(std::chrono::milliseconds duration);

    private:
        friend class RawServer;
        Connection(RawServer& server, int socket) : server_(server), socket_(socket) {}

        RawServer& server_;
        const int socket_;
    };

    using Script = std::function<void(Connection&, const RawRequest&)>;

    explicit RawServer(Script script, std::optional<Pace> reading = std::nullopt);
    ~RawServer();

    /// "http://127.0.0.1:port" followed by `path`.
    std::string url(const std::string& path) const;
    std::vector<RawRequest> requests() const;

private:
    void accept();
    void serve(int socket);
    std::optional<RawRequest> readRequest(int socket);
    bool pause(std::chrono::milliseconds duration);

    const Script script_;
    const std::optional<Pace> reading_;
    int listener_ = -1;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    bool isStopping_ = false;
    std::vector<RawRequest> requests_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

} // namespace kestova::test
