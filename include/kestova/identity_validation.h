#pragma once

#include "kestova/exception.h"
#include "kestova/export.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace kestova {

/// A capture on its way to the server.
struct KESTOVA_EXPORT QidValidateRequest {
    QString qidId;
    /// The upload envelope, which only the server can open.
    QByteArray qidData;

    std::optional<QByteArray> pbSerialize() const;
    /// Reads `qidData` as UTF-8.
    QString toJSON() const;
};

enum class QidValidationCode : int {
    None = 0,
    Pass = 1000,
    InternalError = 1001,
    Fail = 2006,
    Retry = 3001,
    /// Starts another capture, by `nextProtocol`.
    Restart = 3002,
};

/// The server's verdict on a capture.
struct KESTOVA_EXPORT QidValidateResponse {
    QidValidationCode validationRetCode = QidValidationCode::None;
    /// What the capture flow acts on; 1001 is a pass.
    int productRetCode = 0;
    bool pb_hasNext = false;
    /// JSON text.
    QString nextProtocol;
    QVariantMap extParams;
    QString retCodeSub;
    QString retMessageSub;

    static std::optional<QidValidateResponse> pbDeserialize(const QByteArray& bytes);
    /// Absent unless `json` is an object.
    static std::optional<QidValidateResponse> fromJsonString(const QString& json);
};

using QidValidateCompletion =
    std::function<void(bool success, const std::optional<QidValidateResponse>& response,
                       const std::optional<KSVException>& exception)>;

/// Takes captures to the server in the session's place.
class QIDValidateDelegate {
public:
    virtual ~QIDValidateDelegate() = default;

    /// Called on the main thread. The completion must be called once, on any thread.
    virtual void handleValidateRequest(const QidValidateRequest& request,
                                       QidValidateCompletion onCompletion) = 0;
};

} // namespace kestova
