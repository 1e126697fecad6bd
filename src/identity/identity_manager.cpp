#include "kestova/identity_manager.h"

#include "core/log/monitor_common_data.h"
#include "identity/classes.h"
#include "identity/remote_log.h"
#include "identity/responses.h"
#include "identity/session_records.h"
#include "identity/verify_factor.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/literals.h"
#include "platform/runtime/threads/main_thread.h"
#include "platform/runtime/values.h"

#include <optional>
#include <vector>

namespace kestova {
namespace {

using Start = void (QidVerifyFactor::*)();

bool delegatesValidation(const QVariantMap& extParams) {
    return boolValue(extParams.value(kQIDDelegateValidate));
}

Start startFor(const QString& qidId, const QVariantMap& extParams) {
    if (delegatesValidation(extParams) || extParams.contains(kQIDResponseKey)) {
        return &QidVerifyFactor::startFastInitFastUploadVerify;
    }
    return KestovaIdentityManager::isStandardModeqidID(qidId)
               ? &QidVerifyFactor::startStandardVerify
               : &QidVerifyFactor::startFastUploadVerify;
}

/// A host's completion must not unwind through the session that answers it.
template <class Completion, class... Arguments>
void answer(const Completion& completion, const Arguments&... arguments) {
    if (completion) {
        runContained([&] { completion(arguments...); });
    }
}

} // namespace

/// Owns the one running session. The manager is busy exactly while there is one.
class KestovaIdentityManager::Sessions : public QidVerifyFactorDelegate,
                                         public std::enable_shared_from_this<Sessions> {
public:
    void start(const QString& qidId, QVariantMap extParams, const VerifyCompletion& completion) {
        const QidRemoteLog monitor;
        identity::recordStart(monitor);
        if (delegatesValidation(extParams) && validateDelegate.get().expired()) {
            return answer(completion, isBusy() ? identity::busyResponse()
                                               : identity::missingDelegateResponse());
        }

        extParams.insert(kQIDIdKey, qidId);
        extParams.insert(QidRemoteLog::kClassName, QVariant::fromValue(monitor));
        const auto factor = std::make_shared<QidVerifyFactor>();
        factor->setDelegate(weak_from_this());
        factor->setQidId(qidId, extParams);
        if (!claim({factor, monitor, completion, extParams.contains(kKeepUploadPageKey)})) {
            return answer(completion, identity::busyResponse());
        }
        runOnMainSoon(std::bind_front(startFor(qidId, extParams), factor));
    }

    void quit(const QuitCompletion& completion) {
        const auto factor = current_.with([&](std::optional<Session>& session) {
            if (session) {
                session->quitCallbacks.push_back(completion);
            }
            return session ? session->verifyFactor : nullptr;
        });
        if (factor) {
            runOnMainSoon(weakly(factor.get(), [running = factor.get()] { running->quit(); }));
        } else {
            answer(completion, true, QVariantMap());
        }
    }

    bool isBusy() const {
        return current_.with([](const auto& session) { return session.has_value(); });
    }

    void onVerifyResponse(const QIDResponse& response) override {
        const Session session = current_.with([](std::optional<Session>& current) {
            Session answered = *current;
            current->bioCallback = {};
            return answered;
        });
        identity::recordEnd(session.monitor, response);
        KestovaMonitorCommonData::getInstance().resetValue();

        // A quit from another thread may still be on its way to the session that ends here.
        const auto lateQuits = session.isKeepAlive ? std::vector<QuitCompletion>() : release();
        answer(session.bioCallback, response);
        for (const QuitCompletion& completion : lateQuits) {
            answer(completion, true, QVariantMap());
        }
    }

    void onFinalize(bool success, const QVariantMap& extInfo) override {
        for (const QuitCompletion& completion : release()) {
            answer(completion, success, extInfo);
        }
    }

    void delegateValidateRequest(const QidValidateRequest& request,
                                 QidValidateCompletion onCompletion) override {
        if (const auto delegate = validateDelegate.get().lock()) {
            delegate->handleValidateRequest(request, std::move(onCompletion));
        } else {
            onCompletion(false, std::nullopt, std::nullopt);
        }
    }

    Guarded<std::weak_ptr<QIDValidateDelegate>> validateDelegate;

private:
    struct Session {
        std::shared_ptr<QidVerifyFactor> verifyFactor;
        QidRemoteLog monitor;
        VerifyCompletion bioCallback;
        bool isKeepAlive = false;
        std::vector<QuitCompletion> quitCallbacks;
    };

    bool claim(const Session& session) {
        return current_.with([&](std::optional<Session>& current) {
            if (current) {
                return false;
            }
            current = session;
            return true;
        });
    }

    /// Frees the manager before anyone is answered, so that an answer can start the next session.
    /// Gives the quits that wait.
    std::vector<QuitCompletion> release() {
        Session session = current_.exchange(std::nullopt).value();
        session.verifyFactor->setDelegate({});
        QidRemoteLog::distantUploadlog();
        return std::move(session.quitCallbacks);
    }

    Guarded<std::optional<Session>> current_;
};

KestovaIdentityManager::KestovaIdentityManager() : sessions_(std::make_shared<Sessions>()) {}

KestovaIdentityManager& KestovaIdentityManager::sharedInstance() {
    struct Instance : KestovaIdentityManager {};
    return immortal<Instance>();
}

void KestovaIdentityManager::verifyWith(const QString& qidId, const QVariantMap& extParams,
                                        VerifyCompletion onCompletion) {
    if (qidId.isEmpty()) {
        return answer(onCompletion, identity::emptyIdResponse());
    }
    identity::registerClasses();
    sessions_->start(qidId, extParams, onCompletion);
}

void KestovaIdentityManager::quit(QuitCompletion onCompletion) {
    sessions_->quit(onCompletion);
}

bool KestovaIdentityManager::isBusy() const {
    return sessions_->isBusy();
}

std::shared_ptr<QIDValidateDelegate> KestovaIdentityManager::validateDelegate() const {
    return sessions_->validateDelegate.get().lock();
}

void KestovaIdentityManager::setValidateDelegate(std::weak_ptr<QIDValidateDelegate> delegate) {
    sessions_->validateDelegate.set(std::move(delegate));
}

QString KestovaIdentityManager::version() {
    return u"3.2.0"_s;
}

bool KestovaIdentityManager::isStandardModeqidID(const QString& qidId) {
    return qidId.endsWith(kQIDRuxFlag);
}

} // namespace kestova
