#pragma once

#include <QStringList>
#include <QVariantMap>

namespace kestova {

/// What pages keep for each other, also from one launch to the next. Safe on any thread.
class KSVSharedDataManager {
public:
    static const KSVSharedDataManager& sharedInstance();

    /// A null value removes its key.
    void setObjectFromDictionary(const QVariantMap& pairs) const;

    /// Keys without a value are left out.
    QVariantMap getObjectForKey(const QStringList& keys) const;
    void removeObjectForKey(const QStringList& keys) const;
};

} // namespace kestova
