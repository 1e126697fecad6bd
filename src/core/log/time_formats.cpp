#include "core/log/time_formats.h"

#include "core/crypto/crypto_manager.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/literals.h"

namespace kestova {
namespace {

constexpr std::chrono::seconds kShanghaiOffset = 8h;

/// Qt counts "hh" to 12 only beside a day-period marker, which is cut off again.
QString onTwelveHourClock(const QDateTime& time, const QString& format) {
    return time.toString(format + "AP"_L1).chopped(2);
}

} // namespace

QString localTimeText(QStringView format) {
    return Clock::currentDateTime().toLocalTime().toString(format);
}

QString recordTimeText() {
    return onTwelveHourClock(Clock::currentDateTime().toOffsetFromUtc(kShanghaiOffset.count()),
                             u"yyyy-MM-dd hh:mm:ss:zzz"_s);
}

QString makeMonitorToken() {
    return CCryptoManager::generateUUID() + u'_' +
           onTwelveHourClock(Clock::currentDateTime().toLocalTime(), u"yyyymmddhhmmss"_s);
}

} // namespace kestova
