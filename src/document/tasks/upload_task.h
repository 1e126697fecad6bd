#pragma once

#include "document/tasks/base_task.h"
#include "document/views/alerts.h"
#include "platform/runtime/clock.h"

namespace kestova {

/// Sends the page's blob and acts on the server's verdict: the end, the next page, or a retry.
///
/// After a success the screen stays up until the quit event, so that the host decides when it goes.
class OstraKDocUploadTask : public OstraKDocBaseTask {
public:
    void invokeWithPipeInfo(const PipeInfo& pipeInfo) override;
    /// Every event first sends the monitor pictures that have gathered.
    void processEvent(const NVXEvent& event, const CompletionCallback& completion) override;

protected:
    void exitWithResult(NVXTaskContext outcome) override;

private:
    void uploadImage();
    void handleVerdict(const QVariantMap& verdict);
    void handleNetworkFailure();
    void acceptDocument(const QVariantMap& verdict);
    void acceptPage();
    void handleRejection(const QVariantMap& verdict);
    void failForServer();
    void failQuit(Work end);

    /// Records the choice under `reason`. The left button closes the flow, and then runs `end`.
    void ask(DocAlertType type, const QString& reason, Work end, Work retry = {});

    Clock::TimePoint uploadStartTime_;
};

} // namespace kestova
