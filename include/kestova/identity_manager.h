#pragma once

#include "kestova/export.h"
#include "kestova/identity_keys.h"
#include "kestova/identity_response.h"
#include "kestova/identity_validation.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace kestova {

/// Runs identity sessions, one at a time. Safe on any thread.
class KESTOVA_EXPORT KestovaIdentityManager {
public:
    using VerifyCompletion = std::function<void(const QIDResponse&)>;
    using QuitCompletion = std::function<void(bool success, const QVariantMap& result)>;

    static KestovaIdentityManager& sharedInstance();

    /// Verifies the user for the session `qidId`; "kestova/identity_keys.h" lists the `extParams`.
    ///
    /// The completion runs once, on the main thread, and may start the next session. A start that
    /// is refused is answered inside this call. A session that is quit is not answered.
    void verifyWith(const QString& qidId, const QVariantMap& extParams,
                    VerifyCompletion onCompletion);

    /// Ends the session and closes its screens. The completion runs once: on the main thread when
    /// the manager is free again, or inside this call when it already is.
    void quit(QuitCompletion onCompletion = {});

    /// From a start until its result, or with `kKeepUploadPageKey` until the quit.
    bool isBusy() const;

    std::shared_ptr<QIDValidateDelegate> validateDelegate() const;
    void setValidateDelegate(std::weak_ptr<QIDValidateDelegate> delegate);

    /// What the server needs to know of this client to open a session, as nine texts.
    static QVariantMap getMetaInfo();
    static QString version();
    static bool isStandardModeqidID(const QString& qidId);

private:
    class Sessions;

    KestovaIdentityManager();

    const std::shared_ptr<Sessions> sessions_;
};

} // namespace kestova
