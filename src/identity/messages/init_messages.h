#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace kestova {

struct QidInitRequest {
    QString qidId;
    QString channel;
    QString merchant;
    QString productName;
    QString produceNode;
    QString bizData;
    /// JSON text.
    QString metaInfo;

    std::optional<QByteArray> pbSerialize() const;
};

/// Any other number counts as a failed call.
enum class QidInitCode : int { None = 0, Accepted = 100, Refused = 200 };

struct QidInitResponse {
    QidInitCode retCode = QidInitCode::None;
    QString message;
    QString qidId;
    /// As JSON text. Not to be run unless `validSign` holds.
    std::optional<QString> protocol;
    QVariantMap extParams;
    QString retCodeSub;
    QString retMessageSub;
    bool validSign = false;

    /// Also checks the protocol's signature.
    static std::optional<QidInitResponse> pbDeserialize(const QByteArray& bytes);
};

} // namespace kestova
