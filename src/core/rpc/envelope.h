#pragma once

#include "core/rpc/rpc_messages.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestova {

struct KSVEncryptionRequest : RpcRequest {
    /// The payload, encrypted.
    QByteArray content;
    /// The payload's key text, wrapped.
    QByteArray contentSig;
    QString mid;

    std::optional<QByteArray> pbSerialize() const override;
};

struct KSVEncryptionResponse : RpcReply {
    static constexpr QLatin1StringView kClassName{"KSVEncryptionResponse"};
    static constexpr QLatin1StringView kRetCodeSuccess{"100"};

    QString retCode;
    QByteArray content;

    static std::optional<KSVEncryptionResponse> pbDeserialize(const QByteArray& bytes);
};

} // namespace kestova
