#pragma once

#include "core/util/json_mapping.h"

#include <QString>
#include <QVariantMap>

#include <vector>

namespace kestova {

inline constexpr QLatin1StringView kNativeTaskType{"nativeTask"};
inline constexpr QLatin1StringView kWebTaskType{"webTask"};
inline constexpr QLatin1StringView kServerTaskType{"serverTask"};

/// The server steps that the client carries out itself.
inline constexpr QLatin1StringView kCancelStep{"cancel"};
inline constexpr QLatin1StringView kFinalizeStep{"idProofFinalize"};

/// The outcomes that tasks look up themselves. A page may name any other.
inline constexpr QLatin1StringView kOutcomeNext{"next"};
inline constexpr QLatin1StringView kOutcomeFail{"fail"};
inline constexpr QLatin1StringView kOutcomeBack{"back"};
inline constexpr QLatin1StringView kOutcomeError{"error"};
inline constexpr QLatin1StringView kOutcomeValidate{"validate"};

/// One element of the client configuration's "tasks".
struct KSVTaskConfig {
    QString type;
    qint64 index = 0;
    QString name;
    /// Outcome → {"index", "outputParams"}.
    QVariantMap navigateConfig;
    /// Name → {"value"}.
    QVariantMap inputParams;

    static KSVTaskConfig initWithDict(const QVariantMap& dictionary);

    /// 0 for an outcome that is not configured.
    qint64 indexFor(const QString& outcome) const;
    QVariantMap outputParamsFor(const QString& outcome) const;

    /// Invalid for an input that is not configured.
    QVariant input(const QString& inputName) const;

    static constexpr auto fields() {
        return std::tuple{field("type", &KSVTaskConfig::type),
                          field("index", &KSVTaskConfig::index),
                          field("name", &KSVTaskConfig::name),
                          wholeField("navigateConfig", &KSVTaskConfig::navigateConfig),
                          wholeField("inputParams", &KSVTaskConfig::inputParams)};
    }
};

using TaskConfigs = std::vector<KSVTaskConfig>;

/// The first with that index, whatever its position.
std::optional<KSVTaskConfig> findTask(const TaskConfigs& tasks, qint64 index);

} // namespace kestova
