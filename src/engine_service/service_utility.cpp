#include "engine_service/service_utility.h"

#include "engine/support/clock.h"
#include "engine/support/trace.h"
#include "engine_service/images.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/storage/files.h"

#include <QLoggingCategory>

namespace kestova {

const LynraServiceUtility& LynraServiceUtility::sharedInstance() {
    return immortal<LynraServiceUtility>();
}

void LynraServiceUtility::mainQueueExecute(const Work& block) {
    runOnMain(block);
}

void tieEngineClockToPlatform() {
    setEngineClock([]() -> std::int64_t { return Clock::since({}).count(); });
}

QVariantMap eventDictionary(LYEventCode code, const char* text) {
    return {{LynraServiceEvent, qToUnderlying(code)}, {kEventTextKey, QString::fromUtf8(text)}};
}

void applyEngineTraceSetting() {
    setTraceEnabled(QLoggingCategory("kestova.engine", QtInfoMsg).isDebugEnabled());
}

std::vector<std::uint8_t> readModelFile(const QString& path) {
    const QByteArray bytes = readFile(path).value_or(QByteArray());
    return {bytes.begin(), bytes.end()};
}

LYFrame frameOver(const QImage& image, const QVariantMap& extraInfo) {
    const bool isDark = extraInfo.value(kFrameTypeKey).toString() == kDarkFrameType;
    const auto width = static_cast<std::int32_t>(image.bytesPerLine() / kBytesPerPixel);
    const LYFrameType type = isDark ? LYFrameType::Dark : LYFrameType::Camera;
    return {image.constBits(), width, image.height(), 0, LYFrameFormat::BGRA, type, false};
}

} // namespace kestova
