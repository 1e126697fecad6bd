/*
 * Sends init and validate requests through the gateway and hands typed replies to the completions.
 * The messages know nothing of the gateway, so Outgoing and Incoming wrap them in its request and
 * reply types, and call joins the two. The four public methods differ in message types and in
 * where the operation's name comes from: a constant for the standard pair, the settings for the
 * fast upload pair.
 */
#include "identity/rpc_manager.h"

#include "authengine/gateway/gateway_facade.h"
#include "core/settings/mutable_setting.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kStandardInitOperation{"kestova.qid.dispatch.init.pb"};
constexpr QLatin1StringView kStandardValidateOperation{"kestova.qid.dispatch.validate.pb"};

/// Always protobuf, also under the operation whose name ends in ".json".
template <class Message>
struct Outgoing : RpcRequest {
    explicit Outgoing(const Message& sent) : message(sent) {}
    std::optional<QByteArray> pbSerialize() const override { return message.pbSerialize(); }

    // Refers to the caller's request instead of copying it, so the wrapper is usable only while
    // that request lives.
    const Message& message;
};

template <class Message>
struct Incoming : RpcReply {
    // Declared without a value, so each response type needs its own specialization below; a new
    // type used without one fails to link.
    static const QLatin1StringView kClassName;

    explicit Incoming(Message received) : message(std::move(received)) {}

    static std::optional<Incoming> pbDeserialize(const QByteArray& bytes) {
        auto decoded = Message::pbDeserialize(bytes);
        // A message that does not decode stays absent instead of becoming an empty reply.
        return decoded ? std::optional(Incoming(std::move(*decoded))) : std::nullopt;
    }

    Message message;
};

// constinit fixes the name at compile time, so it does not depend on the order in which static
// objects are initialized.
template <>
constinit const QLatin1StringView Incoming<QidInitResponse>::kClassName{"QidInitResponse"};
template <>
constinit const QLatin1StringView Incoming<QidValidateResponse>::kClassName{"QidValidateResponse"};

// Response comes first because it must be named by the caller; the other two types are deduced
// from the arguments.
template <class Response, class Request, class Completion>
void call(const QString& operation, const Request& request, Completion completion) {
    NVXGatewayFacade().request(
        Outgoing(request), NVXGatewayFacade::configFor<Incoming<Response>>(operation),
        [completion = std::move(completion)](bool success, const std::shared_ptr<RpcReply>& reply,
                                             const KSVException& exception) {
            // The gateway hands back the base type. A null reply, or one of another type, makes
            // the cast null and the response absent, while success is passed on unchanged. A
            // completion therefore has to check the response itself, even when success is true.
            const auto incoming = std::dynamic_pointer_cast<Incoming<Response>>(reply);
            completion(success, incoming ? std::optional(incoming->message) : std::nullopt,
                       exception);
        });
}

} // namespace

void QidRpcManager::doInitRequest(const QidInitRequest& request,
                                  QidInitCompletion completion) const {
    call<QidInitResponse>(kStandardInitOperation, request, std::move(completion));
}

void QidRpcManager::doValidateRequest(const QidValidateRequest& request,
                                      QidValidateCompletion completion) const {
    call<QidValidateResponse>(kStandardValidateOperation, request, std::move(completion));
}

void QidRpcManager::doFastUploadInitRequest(const QidInitRequest& request,
                                            QidInitCompletion completion) const {
    // The name is read at each call, so a changed setting applies from the next request.
    call<QidInitResponse>(KestovaMutableSetting::getInstance().kestovaInitRequestOperationType(),
                          request, std::move(completion));
}

void QidRpcManager::doFastUploadValidateRequest(const QidValidateRequest& request,
                                                QidValidateCompletion completion) const {
    call<QidValidateResponse>(KestovaMutableSetting::getInstance().validateRequestOperationType(),
                              request, std::move(completion));
}

} // namespace kestova
