#pragma once

#include "authengine/keys.h"
#include "kestova/tessel_facade.h"
#include "platform/runtime/literals.h"
#include "support/fakes/scripted_factor.h"
#include "support/sessions/flow_run.h"

#include <gmock/gmock.h>

namespace kestova::test {

using gateway::FlowKind;
using gateway::Step;

/// Flows whose captures are one scripted task: it uploads at once, and ends by the product code.
class FlowTest : public testing::Test {
protected:
    static constexpr int kBehaviourType = 211;
    static constexpr int kProductPass = 1001;

    FlowTest() {
        const gateway::Protocol scripted{kBehaviourType};
        flow.flows.setCaptures({scripted, scripted, scripted});
        ClassRegistry::add(kBehaviourFactorClassName,
                           BioAuthFactorClass{[this](const NVXRequest&) { return makeCapture(); }});
    }

    /// Makes the next captures end with `result`, without an upload.
    void endCapturesWith(NVXResultType result) {
        onCapture = [result](ScriptedTask& task) { task.finish({.resultCode = result}); };
    }

    static nlohmann::json& taskAt(nlohmann::json& config, Step index) {
        return *std::ranges::find_if(config["tasks"],
                                     [&](const auto& task) { return task["index"] == index; });
    }

    void scriptNextReply(const std::string& payload) {
        flow.gateway.injectFault(gateway::kNext, {.payload = payload});
    }

    void failNextCalls(int times) {
        flow.gateway.injectFault(gateway::kNext, {.response = gateway::Response{500}}, times);
    }

    std::vector<Step> requestedSteps() const {
        std::vector<Step> steps;
        for (const QVariantMap& request : flow.nextRequests()) {
            steps.push_back(Step{request[u"nextIndex"_s].toInt()});
        }
        return steps;
    }

    std::size_t depth() const { return flow.screen.navigation()->viewControllers().size(); }

    std::function<void(ScriptedTask&)> onCapture = [](ScriptedTask& task) {
        task.sendCommand({NVXCommandType::Upload, {{kQidDataKey, QByteArray()}}});
    };
    FlowRun flow;

private:
    std::shared_ptr<IBioAuthFactor> makeCapture() const {
        const auto task = std::make_shared<ScriptedTask>();
        task->onInvoke = onCapture;
        task->onEvent = [](ScriptedTask& self, const NVXEvent& event, const auto& completion) {
            if (event.eventType == NVXEventType::Parameters) {
                const bool passed = event.params.value(kVerdictReturnCodeKey) == kProductPass;
                self.finish({.resultCode =
                                 passed ? NVXResultType::Success : NVXResultType::ServerRejection});
            } else if (completion) {
                completion(true, {});
            }
        };
        return ScriptedFactor::install(u"capture"_s, TaskList{task});
    }
};

} // namespace kestova::test
