#pragma once

#include "engine/records/codes.h"
#include "engine/records/frame.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/threads/queues.h"

#include <QImage>
#include <QVariantMap>

#include <cstdint>
#include <vector>

namespace kestova {

/// In an event dictionary: the LYEventCode's number.
inline constexpr QLatin1StringView LynraServiceEvent{"LynraServiceEvent"};
/// In an event dictionary: the event's text, despite the name.
inline constexpr QLatin1StringView kEventTextKey{"code"};

// Reserved for delegates; the services send none of them.
inline constexpr QLatin1StringView LynraServiceEventDarkScreen{"LynraServiceEventDarkScreen"};
inline constexpr QLatin1StringView LynraServiceEventHighQualityImage{
    "LynraServiceEventHighQualityImage"};
inline constexpr QLatin1StringView LynraServiceEventUserInfo{"LynraServiceEventUserInfo"};

/// In a frame's extra information: marks a frame taken while the screen was dark.
inline constexpr QLatin1StringView kFrameTypeKey{"frameType"};
inline constexpr QLatin1StringView kDarkFrameType{"dark"};

/// The queues that keep the engines' calls apart. The main thread never waits for one of them,
/// because the work on them waits for the main thread.
class LynraServiceUtility {
public:
    static const LynraServiceUtility& sharedInstance();

    /// Waits for the main thread; see runOnMain.
    static void mainQueueExecute(const Work& block);

    /// Every call of every face engine but the release.
    const SerialQueue operationSerialQueue{"com.wallex.kestova.lynra"};
    const SerialQueue highFrequencySerialQueue{"com.wallex.kestova.lynra.highQueue"};
    /// Every call of every document engine: they share one card detector.
    const SerialQueue documentSerialQueue{"com.wallex.kestova.lynra.doc"};

private:
    friend LynraServiceUtility& immortal<LynraServiceUtility>();
    LynraServiceUtility() = default;
};

/// Makes the engines measure their captures by `Clock`, which setting the date does not move.
void tieEngineClockToPlatform();

QVariantMap eventDictionary(LYEventCode code, const char* text);

/// Keeps the engines off the host's standard output, unless QT_LOGGING_RULES has
/// "kestova.engine.debug=true". Called before an engine is made.
void applyEngineTraceSetting();

/// Empty when the file cannot be read.
std::vector<std::uint8_t> readModelFile(const QString& path);

/// An engine frame over the pixels of `image`, which must outlive it. Its width counts the spare
/// bytes at the end of each row as pixels.
LYFrame frameOver(const QImage& image, const QVariantMap& extraInfo);

} // namespace kestova
