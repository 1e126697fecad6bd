#pragma once

#include <QString>

namespace kestova {

/// The current local time in one of QDateTime's formats.
QString localTimeText(QStringView format);

/// The time of a log line as the server reads it: Shanghai time on the 12-hour clock, without AM or
/// PM, with the milliseconds after a colon.
QString recordTimeText();

/// A fresh UUID, "_" and the time. The server gets minutes where the month would be.
QString makeMonitorToken();

} // namespace kestova
