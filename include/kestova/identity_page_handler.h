#pragma once

#include "kestova/export.h"

#include <QString>
#include <QVariantMap>

#include <functional>

namespace kestova {

/// Lets a page in a host's own web view ask for the meta information or start an identity session.
/// It is no handler of Kestova's web container: the host passes the page's calls on.
class KESTOVA_EXPORT QidJSApiHandler {
public:
    using Callback = std::function<void(const QVariantMap&)>;

    /// `contextInfo` becomes the session's `extParams`.
    void handler(const QVariantMap& data, const QVariantMap& contextInfo,
                 const Callback& callback) const;

private:
    static void startStandardVerifywithQidID(const QString& qidId, const QVariantMap& pramas,
                                             const Callback& callback);
};

} // namespace kestova
