#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace kestova {

/// The settings of one call.
struct KSVRPCConfig {
    QString gateway;
    std::optional<QString> operationType;
    std::optional<QString> workspaceId;
    std::optional<QString> appId;
    /// Names the reply's class; see `returnTypeFor`.
    std::optional<QString> returnType;
    /// Describes the payload. The transport itself speaks nothing but protobuf.
    bool enablePB = false;
    /// Replaces every header field of the same name, except "Content-Type".
    QMap<QString, QString> customHeader;
    /// The server's public key text.
    QString pubkey;
    QString merchantid;
};

} // namespace kestova
