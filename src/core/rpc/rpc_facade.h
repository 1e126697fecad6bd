#pragma once

#include "core/rpc/rpc_config.h"
#include "core/rpc/rpc_messages.h"
#include "platform/runtime/http_client.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace kestova {

/// Where a build that brings its own HTTP stack takes an exchange over. This build has none.
class KSVHttpFacade {
public:
    using Headers = decltype(HttpRequest::headers);
    using Callback = std::function<void(const QByteArray& body, qint64 status)>;

    /// True when it has taken the exchange and will call back.
    bool doRealHttpRequest(const QString& gateway, const QString& operationType,
                           const Headers& headers, const QByteArray& data,
                           const Callback& callback) const;
};

/// Posts one protobuf message to the gateway and decodes the reply.
class KSVRpcFacade {
public:
    /// The completion runs exactly once: inside this call when nothing could be sent, else on a
    /// background thread. A reply that does not decode is a success without an object.
    void send(const RpcRequest& request, const KSVRPCConfig& config,
              const RpcCompletion& completion) const;

    static void dealNetworkResponse(qint64 status, const QByteArray& data,
                                    const KSVRPCConfig& config, const RpcCompletion& rpcCallback);
};

} // namespace kestova
