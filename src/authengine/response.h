#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace kestova {

/// How a task or a run ended, or the kind of an intermediate report. A configuration can give a
/// task numbers beyond these.
enum class NVXResultType : int {
    None = 0,
    CameraPermission = 100,
    DeviceUnsupported = 103,
    UnknownFactor = 201,
    UserExit = 202,
    Timeout = 203,
    SystemError = 205,
    EngineFailure = 206,
    NetworkFailure = 207,
    ServerRejection = 208,
    RetryLimit = 209,
    /// From NVXCommandType::Report; the run goes on.
    Report = 303,
    Success = 500,
    /// From NVXCommandType::Upload; the run goes on.
    Upload = 501,
};

inline constexpr QLatin1StringView kSystemErrorSubCode{"K1000"};
inline constexpr QLatin1StringView kSystemErrorSubMessage{"system error(K1000)"};

/// The result of a run, or an intermediate report.
struct NVXResponse {
    NVXResultType resultType = NVXResultType::None;
    std::optional<QString> failReason;
    /// Set by the factor.
    std::optional<QString> token;
    std::optional<QString> retCodeSub;
    std::optional<QString> retMessageSub;
    /// What the tasks gathered, or the parameters of a report.
    std::optional<QVariantMap> successResult = QVariantMap();
};

using ResponseCallback = std::function<void(const NVXResponse&)>;

} // namespace kestova
