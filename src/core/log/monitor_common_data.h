#pragma once

#include "platform/runtime/lifetime.h"

#include <QString>
#include <QVariantMap>

#include <atomic>

namespace kestova {

/// A token, a running index and the fields that every record carries. Safe on any thread.
class CommonLogFields {
public:
    CommonLogFields();

    /// Draws a new token and starts the index again.
    void resetValue();

    QString getToken() const { return token_.get(); }
    /// The next index, from 1.
    qint64 getIndex() { return ++index_; }

    QString serviceLevel() const { return serviceLevel_.get(); }
    void setServiceLevel(const QString& level) { serviceLevel_.set(level); }

    /// The fields that travel encoded, as "publicParam".
    QVariantMap getBase64CommonMonitorData() const;
    /// The fields that travel as they are.
    QVariantMap getCommonMonitorData() const;

private:
    Guarded<QString> token_;
    std::atomic<qint64> index_ = 0;
    Guarded<QString> serviceLevel_;
};

/// What the monitor records of the whole process share.
class KestovaMonitorCommonData : public CommonLogFields {
public:
    static KestovaMonitorCommonData& getInstance();
};

/// Stands for a value that a record does not have.
inline constexpr QLatin1StringView kLogValueNone{"NONE"};

} // namespace kestova
