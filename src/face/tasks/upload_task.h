#pragma once

#include "face/tasks/base_task.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/literals.h"

namespace kestova {

/// Hands the capture to the engine's caller, who sends it to the server, and acts on the verdict
/// that comes back as an event. The processing overlay stays up meanwhile.
class NVXLynraUploadTask : public NVXLynraBaseTask {
public:
    void invokeWithPipeInfo(const PipeInfo& pipeInfo) override;
    void processEvent(const NVXEvent& event, const CompletionCallback& completion) override;

protected:
    using NVXLynraBaseTask::NVXLynraBaseTask;

private:
    /// The server's product code. It rejects the person with any other.
    enum class RemoteCommand : qint64 { Pass = 1001, Continue = 1002, Retry = 2002 };

    void showMask();
    void uploadImage();
    /// Only an upload that is "sync" gets a verdict.
    void requestValidateDataIsSync(bool isSync);
    void requestAgain() { requestValidateDataIsSync(true); }

    void handleVerdict(const QVariantMap& verdict, const CompletionCallback& completion);
    void didFinishUploadWithSuccess(bool success, qint64 retCode, const Text& retMessageSub,
                                    const Text& retCodeSub);
    bool collectsNano() const;
    void handleRemoteCommand(RemoteCommand command, const Text& retCodeSub,
                             const Text& retMessageSub);
    void handleRetry();
    void handleNetworkError();

    bool keepUploadPage_ = false;
    Clock::TimePoint starUploadTimer_;
};

class NVXLynraQuinceUploadTask : public NVXLynraUploadTask {
public:
    NVXLynraQuinceUploadTask() : NVXLynraUploadTask(u"NVXLynraQuinceUploadTask"_s) {}
};

} // namespace kestova
