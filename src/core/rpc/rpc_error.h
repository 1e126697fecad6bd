#pragma once

#include <QString>

namespace kestova {

inline constexpr QLatin1StringView kRpcErrorDomain{"com.kestova.rpc"};

/// Why a call failed. Any other number is a result code that the server put on its envelope.
enum class RpcErrorCode : qint64 {
    NoReturnType = -2,
    /// The request has no form that can be sent, or could not be encoded.
    RequestNotEncodable = -1,
    /// No reply arrived, or its HTTP status is not 200.
    HttpFailure = 2,
    /// The reply is not of the class asked for, or there is no such class.
    ReplyNotDecodable = 3002,
    EmptyReply = 5000,
    /// The reply is no envelope, has no result code, or does not decrypt.
    BadEnvelope = 6005,
    NoOperationType = 7004,
};

struct RpcError {
    RpcErrorCode code;

    QString localizedDescription() const;
};

} // namespace kestova
