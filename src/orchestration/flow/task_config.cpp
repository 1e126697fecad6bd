#include "orchestration/flow/task_config.h"

#include "platform/runtime/literals.h"

#include <algorithm>

namespace kestova {

KSVTaskConfig KSVTaskConfig::initWithDict(const QVariantMap& dictionary) {
    return NVXLoadFromDict<KSVTaskConfig>(dictionary);
}

qint64 KSVTaskConfig::indexFor(const QString& outcome) const {
    return integerValue(navigateConfig.value(outcome).toMap().value("index"_L1));
}

QVariantMap KSVTaskConfig::outputParamsFor(const QString& outcome) const {
    return navigateConfig.value(outcome).toMap().value("outputParams"_L1).toMap();
}

QVariant KSVTaskConfig::input(const QString& inputName) const {
    return inputParams.value(inputName).toMap().value("value"_L1);
}

std::optional<KSVTaskConfig> findTask(const TaskConfigs& tasks, qint64 index) {
    const auto found = std::ranges::find(tasks, index, &KSVTaskConfig::index);
    return found == tasks.end() ? std::nullopt : std::optional(*found);
}

} // namespace kestova
