#pragma once

#include "core/rpc/rpc_error.h"
#include "kestova/class_registry.h"
#include "platform/runtime/codecs/json.h"
#include "platform/runtime/literals.h"

#include <QByteArray>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace kestova {

/// What can be sent. A request overrides one of the two forms; with both, it goes out as JSON.
class RpcRequest {
public:
    virtual ~RpcRequest() = default;

    virtual std::optional<QVariantMap> toDict() const { return std::nullopt; }
    virtual std::optional<QByteArray> pbSerialize() const { return std::nullopt; }
};

/// What can come back. A reply class has a `kClassName` and one of
///
///     static std::optional<Reply> pbDeserialize(const QByteArray&);   // protobuf
///     void fromDict(const QVariantMap&);                              // a JSON object
///
/// A failed call may hand over the envelope instead, so receivers use `dynamic_pointer_cast`.
class RpcReply {
public:
    virtual ~RpcReply() = default;
};

using RpcReplyClasses = ClassFamily<RpcReply, const QByteArray&>;

using RpcCompletion = std::function<void(bool success, const std::optional<RpcError>& error,
                                         const std::shared_ptr<RpcReply>& reply)>;

/// Null when `payload` is not a `Reply`.
template <class Reply>
std::shared_ptr<RpcReply> decodeReplyAs(const QByteArray& payload) {
    if constexpr (requires { Reply::pbDeserialize(payload); }) {
        auto reply = Reply::pbDeserialize(payload);
        return reply ? std::make_shared<Reply>(std::move(*reply)) : nullptr;
    } else {
        const auto dictionary = parseJsonObject(payload);
        if (!dictionary) {
            return nullptr;
        }
        auto reply = std::make_shared<Reply>();
        reply->fromDict(*dictionary);
        return reply;
    }
}

/// Makes `Reply` known by its name, and answers the text that asks for it: `@"ClassName"`.
template <class Reply>
QString returnTypeFor() {
    RpcReplyClasses::add(Reply::kClassName, decodeReplyAs<Reply>);
    return u"@\"%1\""_s.arg(Reply::kClassName);
}

/// The decoder of the class that `returnType` names, in that notation or plainly; absent when
/// there is none.
std::optional<RpcReplyClasses::Factory> findReplyClass(QString returnType);

} // namespace kestova
