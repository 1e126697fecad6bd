#pragma once

#include "authengine/auth_engine.h"
#include "identity/remote_log.h"
#include "identity/rpc_manager.h"
#include "kestova/identity_response.h"
#include "kestova/identity_validation.h"
#include "platform/runtime/clock.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace kestova {

/// The owner of a session. It is called on the main thread.
class QidVerifyFactorDelegate {
public:
    virtual ~QidVerifyFactorDelegate() = default;

    /// At most once, and never after a quit.
    virtual void onVerifyResponse(const QIDResponse& response) = 0;
    /// A quit has finished.
    virtual void onFinalize(bool success, const QVariantMap& extInfo) = 0;
    virtual void delegateValidateRequest(const QidValidateRequest& request,
                                         QidValidateCompletion onCompletion) = 0;
};

/// One identity session: it gets a signed protocol, runs the capture that this names, has the
/// capture judged, and reports one result.
///
/// It may be set up on any thread, and from its start lives on the main thread, for which every
/// reply is queued. It is held by `std::shared_ptr`.
class QidVerifyFactor : public std::enable_shared_from_this<QidVerifyFactor> {
public:
    void setDelegate(std::weak_ptr<QidVerifyFactorDelegate> delegate);
    void setQidId(const QString& qidId, QVariantMap extInfo);

    /// The server's first verdict ends the session.
    void startStandardVerify();
    /// Verdicts go to the capture flow, whose end is the session's.
    void startFastUploadVerify();
    /// The same, from the init response in the extra information.
    void startFastInitFastUploadVerify();

    /// Possible at any moment, even before the start, which then does nothing.
    void quit();

private:
    enum class Status { Idle = 0, Init = 1, BioAuth = 2, Validating = 3 };

    /// Wraps `step` as a callback for any thread. It runs on the main thread, unless the session
    /// has moved on by then.
    template <class Step>
    auto later(Step step);
    /// Drops every reply that is still under way.
    void moveOn() { ++turn_; }

    bool beginInit();
    void handleInitResponseStatus(bool success, const std::optional<QidInitResponse>& response,
                                  const std::optional<KSVException>& error);
    void warnOfBadSignature(const QIDResponse& response);

    void startBioAuthVerifywithProtocol(const QString& protocol, const QVariantMap& extInfo);
    void handleBioAuthResponse(const NVXResponse& result);
    void quitVerifyWithReason(const QIDResponse& response);

    void sendValidateRequestWithInfo(const QVariantMap& info, bool isValidateDelegate);
    void sendValidateRpc(const QidValidateRequest& request, QidValidateCompletion completion) const;
    void handleValidateStatus(bool success, const std::optional<QidValidateResponse>& result,
                              const std::optional<KSVException>& error, qint64 retryCount);
    void quitBioAuthEngineAfterVerifywithParams(const QVariantMap& params,
                                                const QIDResponse& response);

    void quitEngineThen(std::function<void()> next);
    void closeCaptureAndReport(const QIDResponse& response);
    void quitVerifyWith(const QIDResponse& response);

    QString qidId_;
    bool keepUploadingView_ = false;
    bool isFastUpload_ = false;
    std::weak_ptr<QidVerifyFactorDelegate> delegate_;
    QidRemoteLog monitor_;
    QidRpcManager rpcManager_;
    std::shared_ptr<NVXAuthEngine> bioAuthEngine_;
    QVariantMap extInfo_;
    std::weak_ptr<ViewController> rootVC_;
    QVariantMap responseExtInfo_;
    Clock::TimePoint initStartTime_;

    Status factorSatus_ = Status::Idle;
    bool isQuit_ = false;
    bool isWarningOfSignature_ = false;
    int turn_ = 0;
};

} // namespace kestova
