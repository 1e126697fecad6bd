#pragma once

#include "document/tasks/base_task.h"

namespace kestova {

/// Makes sure that the camera may be used, and asks the user if that is still open.
class OstraKDocPreCheckTask : public OstraKDocBaseTask {
public:
    void invokeWithPipeInfo(const PipeInfo& pipeInfo) override;

private:
    void checkCameraPermissions();
    void handleAnswer(bool granted);
    void showPermissionAlert(const QString& failReason);
    void exitRefused();
    /// An empty reason records a success.
    void recordCheck(const QString& failReason) const;
};

} // namespace kestova
