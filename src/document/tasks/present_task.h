#pragma once

#include "document/tasks/base_task.h"

namespace kestova {

/// Starts the camera and covers the host with the screen that shows it, once in a session.
class OstraKDocPresentTask : public OstraKDocBaseTask {
public:
    void invokeWithPipeInfo(const PipeInfo& pipeInfo) override;

private:
    void startPreviewIn(ViewController& controller);
};

} // namespace kestova
