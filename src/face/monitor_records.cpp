#include "face/monitor_records.h"

#include "platform/runtime/literals.h"
#include "platform/runtime/values.h"

#include <algorithm>

namespace kestova {
namespace {

struct UseCase {
    QLatin1StringView record;
    QLatin1StringView ucid;
    int level;
};

constexpr UseCase kUseCases[] = {
    {face_record::kEntrySdk, "TD-NDFGXL-828985-56"_L1, 1},
    {face_record::kEnterDetectionStart, "UC-VIZIDI-161114-07"_L1, 2},
    {face_record::kEnterDetectionEnd, "UC-VIZIDI-161114-08"_L1, 2},
    {"detectCondStart"_L1, "UC-VIZIDI-161114-09"_L1, 1},
    {"poseStart"_L1, "UC-VIZIDI-161114-11"_L1, 1},
    {"poseEnd"_L1, "UC-VIZIDI-161114-12"_L1, 3},
    {"livebodyStart"_L1, "UC-VIZIDI-161114-13"_L1, 1},
    {"darkPageStart"_L1, "UC-VIZIDI-161114-13"_L1, 1},
    {"livebodyEnd"_L1, "UC-VIZIDI-161114-14"_L1, 3},
    {face_record::kImageUploadStart, "UC-VIZIDI-161114-15"_L1, 2},
    {face_record::kImageUploadEnd, "UC-VIZIDI-161114-16"_L1, 1},
    {face_record::kActionPrompt, "UC-VIZIDI-161114-17"_L1, 3},
    {"sensorSlice"_L1, "UC-VIZIDI-161114-20"_L1, 3},
    {face_record::kAlertAppear, "UC-VIZIDI-161114-21"_L1, 2},
    {face_record::kAlertChoose, "UC-VIZIDI-161114-22"_L1, 2},
    {face_record::kCallbackVerifySystem, "UC-VIZIDI-161114-23"_L1, 1},
    {face_record::kExitSdk, "UC-VIZIDI-161114-24"_L1, 1},
    {"Algorithm"_L1, "UC-VIZIDI-161114-27"_L1, 3},
    {"poseCheckEnd"_L1, "UC-VIZIDI-161114-28"_L1, 1},
};

} // namespace

void writeFaceRecord(const KestovaLogMonitor& monitor, const QString& name, const QVariant& param3,
                     const std::optional<QVariantMap>& details) {
    const UseCase* useCase = std::ranges::find_if(
        kUseCases, [&](const UseCase& candidate) { return candidate.record == name; });
    if (useCase == std::end(kUseCases)) {
        monitor.addMonitorLoagWithActionId(kMonitorActionEvent, param3, details, name);
        return;
    }
    monitor.addMonitorLoagWithActionId(kMonitorActionEvent, param3, details, name, useCase->ucid,
                                       {{u"LoggerLevel"_s, u"level%1"_s.arg(useCase->level)}});
}

QString timeCostSince(Clock::TimePoint start) {
    return formatFixed(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
}

} // namespace kestova
