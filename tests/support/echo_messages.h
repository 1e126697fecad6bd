#pragma once

// Messages that serve as both request and reply, for an operation that answers with its payload.

#include "core/rpc/rpc_messages.h"

namespace kestova::test {

struct JsonMessage : RpcRequest, RpcReply {
    static constexpr QLatin1StringView kClassName{"JsonMessage"};

    explicit JsonMessage(QVariantMap initial = {}) : members(std::move(initial)) {}

    std::optional<QVariantMap> toDict() const override { return members; }
    void fromDict(const QVariantMap& dictionary) { members = dictionary; }

    QVariantMap members;
};

struct BytesMessage : RpcRequest, RpcReply {
    static constexpr QLatin1StringView kClassName{"BytesMessage"};

    explicit BytesMessage(QByteArray initial) : bytes(std::move(initial)) {}

    std::optional<QByteArray> pbSerialize() const override { return bytes; }
    static std::optional<BytesMessage> pbDeserialize(const QByteArray& payload) {
        return BytesMessage(payload);
    }

    QByteArray bytes;
};

} // namespace kestova::test
