#include "document/monitor.h"

namespace kestova {
namespace {

constexpr QLatin1StringView kUseCaseId{"YN-DWSE-036230-8"};

} // namespace

void OstraKDocMonitor::addLog(const QVariantMap& params, const QString& withName) const {
    if (!withName.isEmpty()) {
        monitor_.addMonitorLoagWithActionId(kMonitorActionEvent, retryTimes(), params, withName,
                                            kUseCaseId);
    }
}

} // namespace kestova
