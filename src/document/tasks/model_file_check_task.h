#pragma once

#include "document/tasks/base_task.h"

namespace kestova {

/// Obtains the model file that the scan modes need, and puts its path into the pipe.
class KSVModleFileCheckTask : public OstraKDocBaseTask {
public:
    void invokeWithPipeInfo(const PipeInfo& pipeInfo) override;
    void processEvent(const NVXEvent& event, const CompletionCallback& completion) override;

private:
    void checkModelFile();
    void offerRetry();
};

} // namespace kestova
