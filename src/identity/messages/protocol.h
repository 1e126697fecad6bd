#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kestova {

/// Which capture the server wants, and how it is configured.
struct QidInitResponseProtocolContent {
    QString token;
    int type = 0;
    int sampleMode = 0;
    /// JSON text.
    QString ioscfg;

    static std::optional<QidInitResponseProtocolContent> pbDeserialize(const QByteArray& bytes);
    QString toJSON() const;
};

/// That content, with the server's signature over its bytes as they arrived.
struct QidInitResponseProtocol {
    std::optional<QidInitResponseProtocolContent> content;
    QByteArray contentByte;
    QByteArray sigByte;

    static std::optional<QidInitResponseProtocol> pbDeserialize(const QByteArray& bytes);

    /// The form that the engine reads; absent without content.
    std::optional<QString> toJSON() const;

    /// The content's own "env" chooses the key: the online one for 0, else the test key.
    bool validSign() const;
};

} // namespace kestova
