#include "gateway/services/flow_tasks.h"

#include <map>
#include <string>

namespace kestova::gateway {
namespace {

using nlohmann::json;
using enum Step;

json task(const char* type, Step index, const std::string& name,
          const std::map<std::string, Step>& outcomes = {},
          const std::map<std::string, json>& inputs = {}) {
    json record{{"type", type}, {"index", index}, {"name", name}};
    for (const auto& [outcome, next] : outcomes) {
        record["navigateConfig"][outcome]["index"] = next;
    }
    for (const auto& [input, value] : inputs) {
        record["inputParams"][input]["value"] = value;
    }
    return record;
}

json server(Step index, const std::string& name) {
    return task("serverTask", index, name);
}

json page(Step index, const std::string& name, Step next, Step back) {
    return task("webTask", index, name, {{"next", next}, {"back", back}, {"error", Cancel}},
                {{"url", name + "Url"}});
}

json capture(FlowKind kind, Step index, const std::string& name, Step validate, Step back) {
    return task(
        "nativeTask", index, name,
        {{"next", stepAfter(kind, index, true)},
         {"fail", stepAfter(kind, index, false)},
         {"validate", validate},
         {"back", back},
         {"error", Cancel}},
        {{"qidId", name + "Id"}, {"qidInitResp", name + "Init"}, {"validateDelegate", true}});
}

} // namespace

json tasksOf(FlowKind kind) {
    json tasks = json::array({server(Cancel, "cancel"), server(Finalize, "idProofFinalize")});
    if (kind != FlowKind::Face) {
        tasks += capture(kind, Document, "document", ValidateDocument,
                         kind == FlowKind::Full ? ChooseDocument : Cancel);
        tasks += server(ValidateDocument, "validateDocument");
    }
    if (kind != FlowKind::Document) {
        tasks += capture(kind, Face, "face", ValidateFace, Cancel);
        tasks += server(ValidateFace, "validateFace");
    }
    if (kind == FlowKind::Full) {
        tasks += page(Consent, "consent", ChooseDocument, Cancel);
        tasks += page(ChooseDocument, "choice", InitDocument, Consent);
        tasks += server(InitDocument, "initDocument");
        tasks += server(InitFace, "initFace");
        tasks += server(Judge, "judge");
        tasks += page(Result, "result", Finalize, Finalize);
    }
    return tasks;
}

Step firstStepOf(FlowKind kind) {
    if (kind == FlowKind::Full) {
        return Consent;
    }
    return kind == FlowKind::Face ? Face : Document;
}

Step stepAfter(FlowKind kind, Step capture, bool hasPassed) {
    if (kind != FlowKind::Full) {
        return Finalize;
    }
    return capture == Document && hasPassed ? InitFace : Judge;
}

} // namespace kestova::gateway
