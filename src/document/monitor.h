#pragma once

#include "core/log/log_monitor.h"

#include <QVariantMap>

#include <atomic>

namespace kestova {

/// The "module" of the flow's own records.
inline constexpr QLatin1StringView kDocModuleName{"kdoc"};

/// Writes the behaviour records of one document session. Safe on any thread.
class OstraKDocMonitor {
public:
    explicit OstraKDocMonitor(const QVariantMap& commonParams) : monitor_(commonParams) {}

    /// Writes nothing without a name.
    void addLog(const QVariantMap& params, const QString& withName) const;

    /// How often the current page has been captured again; sent with every record.
    qint64 retryTimes() const { return retryTimes_; }
    void setRetryTimes(qint64 times) { retryTimes_ = times; }

private:
    const KestovaLogMonitor monitor_;
    std::atomic<qint64> retryTimes_ = 0;
};

} // namespace kestova
