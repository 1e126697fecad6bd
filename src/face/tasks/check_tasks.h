#pragma once

#include "face/tasks/base_task.h"
#include "platform/runtime/literals.h"

namespace kestova {

/// Obtains the right to use the camera.
class NVXLynraCheckTask : public NVXLynraBaseTask {
public:
    NVXLynraCheckTask() : NVXLynraBaseTask(u"NVXLynraCheckTask"_s) {}

    void invokeWithPipeInfo(const PipeInfo& pipeInfo) override;

private:
    void checkCameraPermission();
    void showRefusal();
};

/// Finds the face model, and leaves its path in the pipe.
class NVXLynraModelFileCheckTask : public NVXLynraBaseTask {
public:
    NVXLynraModelFileCheckTask() : NVXLynraBaseTask(u"NVXLynraModelFileCheckTask"_s) {}

    void invokeWithPipeInfo(const PipeInfo& pipeInfo) override;
    void reset() override;

private:
    void checkModelFile();
    void showDownloadFailure();
    void dismissToast();

    bool isShowingToast_ = false;
};

} // namespace kestova
