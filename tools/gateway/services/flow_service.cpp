#include "gateway/services/flow_service.h"

#include "gateway/codecs.h"
#include "gateway/services/document_protocols.h"
#include "identity.pb.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace kestova::gateway {
namespace {

using nlohmann::json;

constexpr char kFinalizeName[] = "idProofFinalize";

const char* authTypeOf(FlowKind kind) {
    if (kind == FlowKind::Full) {
        return "IDPROOF";
    }
    return kind == FlowKind::Face ? "KFACE" : "KDOC";
}

json factorContextOf(const Gateway& gateway) {
    const std::string pages = gateway.url(FlowService::kPagesPath);
    return {{"ENV", 0},
            {"keyMeta", "development-merchant"},
            {"keyHash", "development"},
            {"C2S_PUB_KEY", toBase64(gateway.keys()[KeyName::Online].publicKey())},
            {"GATEWAY_URL", gateway.url(Gateway::kRpcPath)},
            {"REMOTELOG_URL", gateway.url(Gateway::kLogPath)},
            {"APP_ID", "development-app"},
            {"WORKSPACE_ID", "development"},
            {"consentUrl", pages + "consent.html"},
            {"choiceUrl", pages + "choice.html"},
            {"resultUrl", pages + "result.html"}};
}

/// A client asks for the last step twice: once to learn the way, and once to take it.
json closedTrail(json trail, bool hasPassed) {
    if (trail.empty() || !trail.back().contains(kFinalizeName)) {
        trail.push_back({{kFinalizeName, hasPassed ? kFlowPassed : kFlowFailed}});
    }
    return trail;
}

} // namespace

struct FlowService::Flow {
    std::string id;
    FlowKind kind = FlowKind::Full;
    int version = 0;
    /// Has an entry for every capture that the flow demands.
    std::map<Step, bool> passes;

    bool hasPassed() const {
        return std::ranges::all_of(passes, [](const auto& entry) { return entry.second; });
    }
};

struct FlowService::State {
    const IdentityService identity;
    const json factorContext;

    std::mutex mutex;
    Captures captures{Protocol::face(Protocol::kBlinkUi),
                      documentProtocol(Document::IdentityCard, CaptureMode::Tracking),
                      documentProtocol(Document::Passport, CaptureMode::Tracking)};
    std::map<std::string, Flow> flows;
};

FlowService::FlowService(Gateway& gateway, IdentityService identity)
    : state_(new State{std::move(identity), factorContextOf(gateway)}) {
    gateway.serveOperation(kNext, [*this](const Call& call) { return next(call.payload); });
    gateway.serve(kFlowsPath,
                  [*this](const Request& request) { return answerRequestForFlow(request); });
    gateway.serveFolder(kPagesPath, KESTOVA_GATEWAY_PAGES_DIR);
}

FlowService::Captures FlowService::captures() const {
    const std::lock_guard lock(state_->mutex);
    return state_->captures;
}

void FlowService::setCaptures(Captures captures) {
    const std::lock_guard lock(state_->mutex);
    state_->captures = std::move(captures);
}

json FlowService::issue(FlowKind kind) const {
    const std::lock_guard lock(state_->mutex);
    const std::string id = "flow-" + std::to_string(state_->flows.size() + 1);
    Flow& flow = state_->flows[id] = {id, kind};

    json factorContext = state_->factorContext;
    factorContext["authType"] = authTypeOf(kind);
    if (kind == FlowKind::Face) {
        factorContext.update(openSession(flow, Step::Face, state_->captures.face));
    } else if (kind == FlowKind::Document) {
        factorContext.update(openSession(flow, Step::Document, state_->captures.identityCard));
    } else {
        flow.passes = {{Step::Document, false}, {Step::Face, false}};
    }
    return {{"flowId", id},
            {"factorContext", factorContext},
            {"tasks", tasksOf(kind)},
            {"clientStartIndex", firstStepOf(kind)}};
}

Response FlowService::answerRequestForFlow(const Request& request) const {
    const std::map<std::string, FlowKind> kinds{
        {"face", FlowKind::Face}, {"document", FlowKind::Document}, {"full", FlowKind::Full}};
    const auto kind = kinds.find(request.path.substr(std::string_view(kFlowsPath).size()));
    if (kind == kinds.end()) {
        return {404, "no such flow", "text/plain"};
    }
    return {.body = issue(kind->second).dump(2), .contentType = "application/json"};
}

json FlowService::openSession(Flow& flow, Step capture, const Protocol& protocol) const {
    const std::string name = capture == Step::Face ? "face" : "document";
    const std::string id = flow.id + '-' + name;
    flow.passes[capture] = false;
    return {{name + "Id", id},
            {name + "Init", toBase64(state_->identity.initResponse(id, {protocol}))}};
}

std::string FlowService::next(const std::string& payload) const try {
    const json request = json::parse(payload);
    const auto step = request.at("nextIndex").get<Step>();

    const std::lock_guard lock(state_->mutex);
    const auto found = state_->flows.find(request.at("tesselId").get<std::string>());
    if (found == state_->flows.end()) {
        throw Refusal();
    }
    Flow& flow = found->second;
    json entry{{"taskIndex", step}, {"retCode", "SUCCESS"}, {"outParams", json::object()}};
    const Step nextStep = perform(flow, step, request.at("params"), entry);

    json reply{{"nextIndex", nextStep},
               {"versionToken", 'v' + std::to_string(++flow.version)},
               {"response", json::array({entry})}};
    if (step == Step::Finalize) {
        reply["vStack"] = closedTrail(request.at("vStack"), flow.hasPassed());
    }
    return reply.dump();
} catch (const json::exception&) {
    throw Refusal();
}

Step FlowService::perform(Flow& flow, Step step, const json& params, json& entry) const {
    const Captures& captures = state_->captures;
    json& outputs = entry["outParams"];
    switch (step) {
    case Step::Cancel:
        return Step::End;
    case Step::InitDocument:
        outputs = openSession(
            flow, Step::Document,
            params.value("document", "") == "passport" ? captures.passport : captures.identityCard);
        return Step::Document;
    case Step::InitFace:
        outputs = openSession(flow, Step::Face, captures.face);
        return Step::Face;
    case Step::ValidateDocument:
        return validate(flow, Step::Document, params, entry);
    case Step::ValidateFace:
        return validate(flow, Step::Face, params, entry);
    case Step::Judge:
        outputs["hasPassed"] = flow.hasPassed();
        return Step::Result;
    case Step::Finalize:
        outputs["EKYC_STATUS"] = flow.hasPassed() ? "Success" : "Failure";
        return Step::Finalize;
    default:
        return step;
    }
}

Step FlowService::validate(Flow& flow, Step capture, const json& params, json& entry) const {
    const auto request = fromBase64(params.at("validateRequest").get<std::string>());
    if (!request) {
        throw Refusal();
    }
    const std::string encoded = state_->identity.validate(*request);
    wire::ValidateResponse verdict;
    verdict.ParseFromString(encoded);

    const bool hasPassed = verdict.validation_ret_code() == Verdict::pass().validationRetCode;
    flow.passes[capture] = hasPassed;
    entry["outParams"]["validateResponse"] = toBase64(encoded);
    if (verdict.validation_ret_code() == Verdict::fail().validationRetCode) {
        entry["retCode"] = "VERIFY_FAILURE";
    }
    return stepAfter(flow.kind, capture, hasPassed);
}

} // namespace kestova::gateway
