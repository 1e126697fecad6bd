#pragma once

#include "core/rpc/rpc_messages.h"
#include "core/util/exception.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace kestova {

/// Members of a call's configuration.
inline constexpr QLatin1StringView kGatewayOperationTypeKey{"oprationType"};
inline constexpr QLatin1StringView kGatewayReturnTypeKey{"returnType"};
inline constexpr QLatin1StringView kGatewayURLKey{"gatewayURL"};
inline constexpr QLatin1StringView kGatewayHeadConfigKey{"headConfig"};

/// The one door to the verification gateway. It keeps no state.
class NVXGatewayFacade {
public:
    /// Only the flag tells success from failure: a success has the code "0", and so may a failure.
    /// The reply to a failure is the server's envelope or null.
    using Completion = std::function<void(bool success, const std::shared_ptr<RpcReply>& reply,
                                          const KSVException& exception)>;

    /// The completion runs exactly once: inside this call when nothing could be sent, else on a
    /// background thread.
    void request(const RpcRequest& request, const QVariantMap& config, Completion completion) const;

    /// The configuration that calls `operationType` at the gateway of the settings.
    template <class Reply>
    static QVariantMap configFor(const QString& operationType) {
        return configFor(operationType, returnTypeFor<Reply>());
    }

    static QVariantMap configFor(const QString& operationType, const QString& returnType);
};

} // namespace kestova
