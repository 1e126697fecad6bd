#pragma once

#include "core/rpc/rpc_config.h"
#include "core/rpc/rpc_messages.h"

namespace kestova {

/// Sends a request inside the encrypted envelope, under its operation's name plus ".sec".
class KSVEncryptionRpcFacade {
public:
    /// The completion runs exactly once: inside this call when nothing could be sent, else on a
    /// background thread. Success always brings an object of the class asked for; a failure brings
    /// the `KSVEncryptionResponse` when the server sent one.
    ///
    /// A result code that is no number fails with error 0, so callers judge by the flag.
    void send(const RpcRequest& request, const KSVRPCConfig& config,
              const RpcCompletion& completion) const;
};

} // namespace kestova
