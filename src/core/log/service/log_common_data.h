#pragma once

#include "core/log/monitor_common_data.h"
#include "core/log/service/shared_instance.h"

#include <QString>
#include <QVariantMap>

#include <memory>

namespace kestova {

/// The device's fields of every log line, and the key under which lines are stored.
class KSVLogCommonData : public CommonLogFields, public SharedInstance<KSVLogCommonData> {
public:
    static constexpr QLatin1StringView kIdentifierKey{"com.wallex.WxLogLite.uuid"};

    KSVLogCommonData();

    static std::shared_ptr<KSVLogCommonData> getInstance() { return sharedInstance(); }

    QString getDeviceVersion() const { return deviceVersion_; }
    QString getDeviceResolution() const { return resolution_; }
    QString getDeviceLanguage() const { return deviceLanguage_; }
    QString getCPUCoreNum() const { return proceesorCount_; }
    QString getTotalMem() const { return totalMem_; }
    QVariantMap getExtraParameters() const { return extraParam_; }

    /// Derived from an identifier in the keychain, so that a later launch reads this one's lines.
    QString getAesKey() const { return aesKey_; }

    /// Looks at the network anew.
    QString getNetworkStatus() const;

private:
    static QString initializeAesKey();

    const QString deviceVersion_;
    const QString resolution_;
    const QString deviceLanguage_;
    const QString aesKey_;
    const QString proceesorCount_;
    const QString totalMem_;
    const QVariantMap extraParam_;
};

} // namespace kestova
