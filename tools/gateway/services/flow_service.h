#pragma once

#include "gateway/gateway.h"
#include "gateway/services/flow_tasks.h"
#include "gateway/services/identity_service.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace kestova::gateway {

inline constexpr char kNext[] = "com.kestova.khub.factor.next";

/// The sub-codes with which this server ends the trail of a flow.
inline constexpr char kFlowPassed[] = "K9001";
inline constexpr char kFlowFailed[] = "K9002";

/// Issues flows, steers them through the "next" operation and serves their pages. Captures reach
/// the identity service inside those requests, and a flow passes when all of its captures have.
/// Copies share one state, and are safe on any thread.
class FlowService {
public:
    /// Below it, "face", "document" and "full" each give a new client configuration.
    static constexpr char kFlowsPath[] = "/flows/";
    static constexpr char kPagesPath[] = "/pages/";

    struct Captures {
        Protocol face;
        Protocol identityCard;
        Protocol passport;
    };

    FlowService(Gateway& gateway, IdentityService identity);

    /// For the sessions that are opened from now on.
    Captures captures() const;
    void setCaptures(Captures captures);

    /// Opens a flow, and gives its client configuration.
    nlohmann::json issue(FlowKind kind) const;

private:
    struct Flow;
    struct State;

    Response answerRequestForFlow(const Request& request) const;
    std::string next(const std::string& payload) const;

    // Under the lock.
    nlohmann::json openSession(Flow& flow, Step capture, const Protocol& protocol) const;
    Step perform(Flow& flow, Step step, const nlohmann::json& params, nlohmann::json& entry) const;
    Step validate(Flow& flow, Step capture, const nlohmann::json& params,
                  nlohmann::json& entry) const;

    std::shared_ptr<State> state_;
};

} // namespace kestova::gateway
