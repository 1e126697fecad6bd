#include "gateway/gateway.h"

#include "envelope.pb.h"
#include "gateway/codecs.h"
#include "gateway/files.h"

#include <algorithm>
#include <iterator>
#include <thread>

namespace kestova::gateway {
namespace {

constexpr char kRetCodeSuccess[] = "100";
constexpr char kOperationHeader[] = "Operation-Type";
constexpr std::string_view kSecureSuffix = ".sec";
constexpr std::string_view kLineEnd = "$$";
constexpr int kStatusNotFound = 404;

Response notFound(const Request&) {
    return {kStatusNotFound, "not found", "text/plain"};
}

Response envelopeOf(const std::string& retCode, const std::string& content = {}) {
    wire::ReplyEnvelope envelope;
    envelope.set_ret_code(retCode);
    envelope.set_content(content);
    return {.body = envelope.SerializeAsString(), .contentType = "application/protobuf"};
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    for (auto end = text.find(kLineEnd); end != text.npos; end = text.find(kLineEnd)) {
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end + kLineEnd.size());
    }
    return lines;
}

} // namespace

Gateway::Gateway() : Gateway(Options{}) {}

Gateway::Gateway(Options options)
    : options_(std::move(options)),
      keys_(options_.keyFolder),
      handlers_{{kRpcPath, [this](const Request& request) { return answerCall(request); }},
                {kLogPath, [this](const Request& request) { return acceptLog(request); }}},
      server_(options_.port, [this](const Request& request) { return respond(request); }) {}

Gateway::~Gateway() {
    const std::lock_guard lock(mutex_);
    for (const auto& gate : gates_) {
        gate->open();
    }
}

void Gateway::serveOperation(const std::string& name, Operation operation) {
    const std::lock_guard lock(mutex_);
    operations_[name] = std::move(operation);
}

void Gateway::serve(const std::string& path, Handler handler) {
    const std::lock_guard lock(mutex_);
    handlers_[path] = std::move(handler);
}

void Gateway::serveFile(const std::string& path, std::string bytes) {
    const Response response{.body = std::move(bytes), .contentType = mediaTypeOf(path)};
    serve(path, [response](const Request&) { return response; });
}

void Gateway::serveFolder(const std::string& path, const std::filesystem::path& folder) {
    const std::string prefix = path.ends_with('/') ? path : path + '/';
    serve(prefix, [prefix, folder](const Request& request) {
        const auto name =
            std::filesystem::path(request.path.substr(prefix.size())).lexically_normal();
        const bool isInside = !name.empty() && name.is_relative() && *name.begin() != ".." &&
                              request.path.find('\0') == std::string::npos;
        auto bytes = isInside ? readFile(folder / name) : std::nullopt;
        return bytes ? Response{.body = std::move(*bytes), .contentType = mediaTypeOf(name)}
                     : notFound(request);
    });
}

void Gateway::injectFault(const std::string& target, const Fault& fault, int times) {
    const std::lock_guard lock(mutex_);
    std::fill_n(std::back_inserter(script_[target]), times, Step{fault});
}

std::shared_ptr<Gate> Gateway::holdNext(const std::string& target) {
    const std::lock_guard lock(mutex_);
    const auto gate = gates_.emplace_back(std::make_shared<Gate>());
    script_[target].push_back({.gate = gate});
    return gate;
}

std::vector<Request> Gateway::requests(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    std::vector<Request> matching;
    std::ranges::copy_if(requests_, std::back_inserter(matching),
                         [&](const Request& request) { return request.path == path; });
    return matching;
}

std::vector<Call> Gateway::calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<Call> Gateway::calls(const std::string& operation) const {
    std::vector<Call> matching = calls();
    std::erase_if(matching, [&](const Call& call) { return call.operation != operation; });
    return matching;
}

std::vector<LogUpload> Gateway::logUploads() const {
    const std::lock_guard lock(mutex_);
    return logUploads_;
}

Response Gateway::respond(const Request& request) {
    {
        const std::lock_guard lock(mutex_);
        requests_.push_back(request);
    }
    const Fault fault = meetNextFault(request.path);
    Response response = fault.response ? *fault.response : handlerFor(request.path)(request);
    if (options_.trace) {
        options_.trace(std::to_string(response.status) + ' ' + request.method + ' ' + request.path +
                       ' ' + request.header(kOperationHeader).value_or(""));
    }
    return response;
}

void Gateway::clearFaults() {
    const std::lock_guard lock(mutex_);
    script_.clear();
}

/// Returns after the delay or the gate, if there is one.
Fault Gateway::meetNextFault(const std::string& target) {
    Step step;
    {
        const std::lock_guard lock(mutex_);
        if (const auto steps = script_.find(target);
            steps != script_.end() && !steps->second.empty()) {
            step = std::move(steps->second.front());
            steps->second.pop_front();
        }
    }
    if (step.gate) {
        step.gate->pass();
    }
    std::this_thread::sleep_for(step.fault.delay);
    return step.fault;
}

Handler Gateway::handlerFor(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    const auto longest = std::find_if(handlers_.rbegin(), handlers_.rend(), [&](const auto& entry) {
        return path == entry.first || (entry.first.ends_with('/') && path.starts_with(entry.first));
    });
    return longest == handlers_.rend() ? notFound : longest->second;
}

Response Gateway::answerCall(const Request& request) {
    const std::string type = request.header(kOperationHeader).value_or("");
    wire::RequestEnvelope envelope;
    if (!type.ends_with(kSecureSuffix) || !envelope.ParseFromString(request.body)) {
        return envelopeOf(Refusal::kBadRequest);
    }
    const auto unwrapped = keys_.unwrap(envelope.wrapped_key());
    auto payload = unwrapped ? unwrapped->key.decrypt(envelope.content()) : std::nullopt;
    if (!payload) {
        return envelopeOf(Refusal::kUnknownKey);
    }

    const Call call{type.substr(0, type.size() - kSecureSuffix.size()), std::move(*payload),
                    envelope.merchant_id(), unwrapped->wrappedFor};
    {
        const std::lock_guard lock(mutex_);
        calls_.push_back(call);
    }
    const Fault fault = meetNextFault(call.operation);
    if (fault.response || fault.retCode) {
        return fault.response ? *fault.response : envelopeOf(*fault.retCode);
    }
    try {
        const std::string reply = fault.payload ? *fault.payload : perform(call);
        return envelopeOf(kRetCodeSuccess, unwrapped->key.encrypt(reply));
    } catch (const Refusal& refusal) {
        return envelopeOf(refusal.retCode);
    }
}

std::string Gateway::perform(const Call& call) {
    std::unique_lock lock(mutex_);
    const auto found = operations_.find(call.operation);
    if (found == operations_.end()) {
        throw Refusal{Refusal::kUnknownOperation};
    }
    const Operation operation = found->second;
    lock.unlock();
    return operation(call);
}

Response Gateway::acceptLog(const Request& request) {
    const auto text = gunzip(request.body);
    if (!text) {
        return {.body = R"({"code":400})", .contentType = "application/json"};
    }
    LogUpload upload{request.header("fileName").value_or(""),
                     request.header("bizcode").value_or(""),
                     request.header("productId").value_or(""), splitLines(*text)};
    if (!options_.saveFolder.empty()) {
        const std::string stem = std::filesystem::path(upload.fileName).stem();
        writeFile(options_.saveFolder / "logs" / (asFileName(stem) + ".log"), *text);
    }
    const std::lock_guard lock(mutex_);
    logUploads_.push_back(std::move(upload));
    return {.body = R"({"code":200})", .contentType = "application/json"};
}

} // namespace kestova::gateway
