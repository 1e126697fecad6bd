/*
 * Carries one call from request to completion. `send` rejects an incomplete configuration, encodes
 * the request, builds the headers and offers the exchange to `KSVHttpFacade`; when that declines,
 * it posts the body itself. Both routes end in the same callback, which passes status and body to
 * `dealNetworkResponse` for checking and decoding. The limits are shared by the whole process and
 * read anew for each post.
 */
#include "core/rpc/rpc_facade.h"

#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/work.h"

namespace kestova {
namespace {

struct Limits : Guarded<RpcLimits> {};

/// In the order in which they replace one another.
KSVHttpFacade::Headers headersFor(const KSVRPCConfig& config) {
    // Dereferences the operation type unchecked, so callers must have ruled out an absent one, as
    // `send` does.
    KSVHttpFacade::Headers headers{{"Operation-Type", config.operationType->toUtf8()}};
    if (config.workspaceId) {
        headers.emplaceBack("workspaceId", config.workspaceId->toUtf8());
    }
    if (config.appId) {
        headers.emplaceBack("appId", config.appId->toUtf8());
    }
    for (const auto& [name, value] : config.customHeader.asKeyValueRange()) {
        headers.emplaceBack(name.toUtf8(), value.toUtf8());
    }
    // Comes last, so by the order above a Content-Type among the custom headers does not win.
    headers.emplaceBack("Content-Type", "application/protobuf");
    return headers;
}

void fail(const RpcCompletion& completion, RpcErrorCode code) {
    completion(false, RpcError{code}, nullptr);
}

} // namespace

bool KSVHttpFacade::doRealHttpRequest(const QString&, const QString&, const Headers&,
                                      const QByteArray&, const Callback&) const {
    // False sends the caller on to its own HTTP post. An implementation that returns true must run
    // the callback itself, or the completion never comes.
    return false;
}

void KSVRpcFacade::setLimits(std::optional<RpcLimits> limits) {
    // Replaces all three bounds together: a field the caller leaves alone takes its default, not
    // the value set before.
    immortal<Limits>().set(limits.value_or(RpcLimits()));
}

RpcLimits KSVRpcFacade::limits() {
    return immortal<Limits>().get();
}

void KSVRpcFacade::send(const RpcRequest& request, const KSVRPCConfig& config,
                        const RpcCompletion& completion) const {
    if (!config.operationType) {
        return fail(completion, RpcErrorCode::NoOperationType);
    }
    if (!config.returnType) {
        return fail(completion, RpcErrorCode::NoReturnType);
    }
    // Asks for the protobuf form alone; a request without one ends here, before anything is sent.
    const auto body = request.pbSerialize();
    if (!body) {
        return fail(completion, RpcErrorCode::RequestNotEncodable);
    }

    const auto headers = headersFor(config);
    // Holds copies, because the reply can arrive after `send` has returned and its reference
    // parameters are gone.
    const auto answer = [config, completion](const QByteArray& data, qint64 status) {
        dealNetworkResponse(status, data, config, completion);
    };
    if (!KSVHttpFacade().doRealHttpRequest(config.gateway, *config.operationType, headers, *body,
                                           answer)) {
        const RpcLimits bounds = limits();
        sendHttpRequest({.method = "POST",
                         .url = config.gateway,
                         .headers = headers,
                         .body = *body,
                         .timeout = bounds.idleTimeout,
                         .deadline = bounds.exchangeTimeout,
                         .maxReplySize = bounds.maxReplySize},
                        [answer](const HttpReply& reply) { answer(reply.body, reply.status); });
    }
}

void KSVRpcFacade::dealNetworkResponse(qint64 status, const QByteArray& data,
                                       const KSVRPCConfig& config,
                                       const RpcCompletion& rpcCallback) {
    // Status goes before body, so a 500 with an empty body reports HttpFailure and not EmptyReply.
    if (status != HttpReply::kStatusOk) {
        return fail(rpcCallback, RpcErrorCode::HttpFailure);
    }
    if (data.isEmpty()) {
        return fail(rpcCallback, RpcErrorCode::EmptyReply);
    }
    // Stays absent when there is no such class or its decoder throws.
    std::optional<std::shared_ptr<RpcReply>> reply;
    if (const auto decode = findReplyClass(config.returnType.value_or(QString()))) {
        runContained([&] { reply = (*decode)(data); });
    }
    // Tests the optional, not the pointer in it. A decoder that ran and returned null has filled
    // the optional, so that call still completes as a success, with a null reply.
    if (!reply) {
        return fail(rpcCallback, RpcErrorCode::ReplyNotDecodable);
    }
    rpcCallback(true, std::nullopt, *reply);
}

} // namespace kestova
