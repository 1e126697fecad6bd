#pragma once

#include "core/rpc/rpc_config.h"
#include "core/rpc/rpc_messages.h"
#include "platform/runtime/http_client.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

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

/// How long and how large one exchange with the gateway may grow. A call that passes a bound fails
/// as one that got no reply.
struct RpcLimits {
    static constexpr std::chrono::milliseconds kIdleTimeout = std::chrono::seconds(30);
    /// As long as a user waits for a verdict. Both times grow with the request's body, so that a
    /// capture has time to go up on a slow line (`HttpRequest::minUploadRate`).
    static constexpr std::chrono::milliseconds kExchangeTimeout = std::chrono::seconds(60);
    /// The gateway's replies are protocols and verdicts of some kilobytes.
    static constexpr qint64 kMaxReplySize = 8 * 1024 * 1024;

    /// No byte moving for this long ends the exchange.
    std::chrono::milliseconds idleTimeout = kIdleTimeout;
    /// From the request's start to the reply's last byte.
    std::chrono::milliseconds exchangeTimeout = kExchangeTimeout;
    qint64 maxReplySize = kMaxReplySize;
};

/// Posts one protobuf message to the gateway and decodes the reply.
class KSVRpcFacade {
public:
    /// Bounds every call from then on. Absent brings the defaults back.
    static void setLimits(std::optional<RpcLimits> limits);
    static RpcLimits limits();

    /// The completion runs exactly once: inside this call when nothing could be sent, else on a
    /// background thread. A reply that does not decode is a success without an object.
    void send(const RpcRequest& request, const KSVRPCConfig& config,
              const RpcCompletion& completion) const;

    static void dealNetworkResponse(qint64 status, const QByteArray& data,
                                    const KSVRPCConfig& config, const RpcCompletion& rpcCallback);
};

} // namespace kestova
