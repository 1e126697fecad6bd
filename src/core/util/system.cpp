#include "core/util/system.h"

#include "platform/runtime/system_info.h"
#include "platform/runtime/values.h"

namespace kestova {

double NVXSystem::systemVer() {
    return leadingDouble(systemVersion());
}

QString NVXSystem::modelString() {
    return machineModel();
}

bool NVXSystem::privateContainsString(const std::optional<QString>& text,
                                      const QString& subString) {
    return text && !subString.isEmpty() && text->contains(subString);
}

} // namespace kestova
