/*
 * Declares a flow task whose work is an identity session and which doubles as that session's
 * validate delegate. The scheduler starts it through runWithContext and stops it through exit,
 * while upload requests come in through handleValidateRequest. Those uploads leave an index in
 * nextIndexFromServer_, which later picks the next step of a delegated session.
 */
#pragma once

#include "kestova/identity_response.h"
#include "kestova/identity_validation.h"
#include "orchestration/flow/task.h"

#include <memory>
#include <optional>

namespace kestova {

/// Runs one identity session, and follows the navigation rule of its result. With the input
/// "validateDelegate" it also carries the session's uploads to the server, inside "next" requests.
class KSVNativeTask : public KSVTesselTaskProtocol,
                      public QIDValidateDelegate,
                      public std::enable_shared_from_this<KSVNativeTask> {
public:
    using KSVTesselTaskProtocol::KSVTesselTaskProtocol;

    void exit() override;
    void handleValidateRequest(const QidValidateRequest& request,
                               QidValidateCompletion onCompletion) override;

protected:
    void run(const std::shared_ptr<KSVTesselContext>& context) override;

private:
    using Context = std::shared_ptr<KSVTesselContext>;

    bool delegateValidate() const;
    bool defaultExit() const;

    void refuseInputs(const Context& context);
    void handleResult(const Context& context, const QIDResponse& response);
    void handleDefaultExit(KSVTesselContext& context, const QIDResponse& response);
    qint64 applyResult(KSVTesselContext& context, const QIDResponse& response) const;
    qint64 indexOfVerdict(const QString& outcome) const;
    void applyOutputRules(KSVTesselContext& context, const QVariantMap& extInfo) const;
    void sendRPCandProcessResponseWithNextIndex(const Context& context, qint64 index);

    void onStart() const;
    void onFinishWithResp(const QIDResponse& response) const;

    QString qidId_;
    // Set by the latest upload's reply, and empty before the first or after a failed one. While it
    // is empty, a delegated verdict follows the fail rule.
    Guarded<std::optional<qint64>> nextIndexFromServer_;
};

} // namespace kestova
