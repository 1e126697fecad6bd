#pragma once

#include "gateway/gate.h"
#include "gateway/http_server.h"
#include "gateway/keys.h"

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kestova::gateway {

/// One call, out of its envelope.
struct Call {
    /// Without ".sec".
    std::string operation;
    std::string payload;
    std::string merchantId;
    KeyName key = KeyName::Online;
};

/// Answers a call with the payload of its reply.
using Operation = std::function<std::string(const Call&)>;

/// Thrown by an operation, to answer with this result code on the envelope.
struct Refusal {
    static constexpr char kBadRequest[] = "1001";
    static constexpr char kUnknownKey[] = "1002";
    static constexpr char kUnknownOperation[] = "3000";

    std::string retCode = kBadRequest;
};

/// What goes wrong with one request. With any of the three answers, the request is not served.
struct Fault {
    /// Answers with this, bare.
    std::optional<Response> response;
    /// Answers a call with an envelope of this result code.
    std::optional<std::string> retCode;
    /// Answers a call with this payload, properly sealed.
    std::optional<std::string> payload;
    std::chrono::milliseconds delay{0};
};

/// One log file that the sink has accepted.
struct LogUpload {
    std::string fileName;
    std::string bizCode;
    std::string productId;
    /// Without their end marks.
    std::vector<std::string> lines;
};

/// The development gateway: encrypted operations at `kRpcPath`, a log sink at `kLogPath`, and
/// whatever else it is told to serve. It keeps all that it receives. Safe on any thread.
///
/// Operations and handlers run on the server's threads until the gateway is destroyed, so what they
/// use must outlive it.
class Gateway {
public:
    static constexpr char kRpcPath[] = "/rpc";
    static constexpr char kLogPath[] = "/log";

    struct Options {
        /// 0 takes a free one.
        int port = 0;
        std::filesystem::path keyFolder = Keys::developmentFolder();
        /// Where uploads and logs are written out; nowhere when empty.
        std::filesystem::path saveFolder;
        /// Is told of each exchange, in one line.
        std::function<void(const std::string&)> trace;
    };

    Gateway();
    explicit Gateway(Options options);
    ~Gateway();

    std::string url(const std::string& path) const { return server_.origin() + path; }
    const Keys& keys() const { return keys_; }
    const Options& options() const { return options_; }

    // Each replaces what was served under that name or path.

    void serveOperation(const std::string& name, Operation operation);
    /// A path that ends in "/" also serves all below it; the longest match wins.
    void serve(const std::string& path, Handler handler);
    void serveFile(const std::string& path, std::string bytes);
    void serveFolder(const std::string& path, const std::filesystem::path& folder);

    // A target is the name of an operation or a path. Its faults and gates meet its next requests
    // one each, in the order given.

    void injectFault(const std::string& target, const Fault& fault, int times = 1);
    std::shared_ptr<Gate> holdNext(const std::string& target);
    /// Forgets the faults and gates that no request has met yet.
    void clearFaults();

    // What has arrived, in order, whether or not a fault met it.

    std::vector<Request> requests(const std::string& path) const;
    std::vector<Call> calls() const;
    std::vector<Call> calls(const std::string& operation) const;
    std::vector<LogUpload> logUploads() const;

private:
    struct Step {
        Fault fault;
        std::shared_ptr<Gate> gate;
    };

    Response respond(const Request& request);
    Fault meetNextFault(const std::string& target);
    Handler handlerFor(const std::string& path) const;
    Response answerCall(const Request& request);
    std::string perform(const Call& call);
    Response acceptLog(const Request& request);

    const Options options_;
    const Keys keys_;

    mutable std::mutex mutex_;
    std::map<std::string, Operation> operations_;
    std::map<std::string, Handler> handlers_;
    std::map<std::string, std::deque<Step>> script_;
    std::vector<std::shared_ptr<Gate>> gates_;
    std::vector<Request> requests_;
    std::vector<Call> calls_;
    std::vector<LogUpload> logUploads_;

    // Last, so that it stops before anything that it uses goes.
    HttpServer server_;
};

} // namespace kestova::gateway
