#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace kestova {

enum class QIDResponseCode : unsigned {
    Success = 1000,
    InternalError = 1001,
    /// The user left, the capture was interrupted or timed out, or the server wants another try.
    Interrupted = 1003,
    NetworkFailure = 2002,
    /// The server refused the session or the person, or the session could not start.
    VerificationFailure = 2006,
};

/// The one result of an identity session.
struct QIDResponse {
    QIDResponseCode code = QIDResponseCode::InternalError;
    /// Always equal to `code`.
    QIDResponseCode retCode = code;
    std::optional<QString> retCodeSub;
    std::optional<QString> retMessageSub;
    /// Names the outcome for developers, such as "QIDValidationSuccess".
    std::optional<QString> reason;
    std::optional<QVariantMap> extInfo;
    /// Never filled.
    std::optional<QString> bizData;
};

} // namespace kestova
