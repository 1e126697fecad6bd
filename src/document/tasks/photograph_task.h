#pragma once

#include "document/monitor_manager.h"
#include "document/tasks/base_task.h"

#include <QImage>

#include <optional>

namespace kestova {

/// Lets the user photograph the page, look at the picture, and submit it or take another.
class OstraKDocPhotographTask : public OstraKDocBaseTask, public KestovaCameraServiceDelegate {
public:
    void invokeWithPipeInfo(const PipeInfo& pipeInfo) override;
    void processEvent(const NVXEvent& event, const CompletionCallback& completion) override;
    void reset() override;

    void cameraControllerCaptureOutput(const CameraFrame& frame) override;
    /// Forgets the last frame, so that the shutter takes nothing from before the loss, and ends the
    /// session once the user has read of it: at once, or, while a picture is under review, when
    /// the user asks to take another.
    void cameraControllerDidLoseCamera() override;

private:
    /// The picture to show; null, and nothing done, before the first frame.
    QImage capture();
    void confirm();
    void retake();
    void tellOfLoss();
    void handleQuit();
    void quit();
    void stay();

    void startMonitorTimer();
    void onImgTimer();

    /// The newest frame of this run; null before the first.
    Guarded<CameraFrame> presentImg_;
    /// Kept from one run to the next.
    std::optional<OstraKDocMonitorManager> monitorManager_;
    Timer imgMonitorTimer_;
    /// Main thread only: a picture is taken and shown for the user to submit or take again.
    bool isReviewing_ = false;
    /// Main thread only: the camera went while a picture was under review.
    bool isCameraLost_ = false;
    /// Main thread only: the user has been told that the camera is gone.
    bool hasToldOfLoss_ = false;
};

} // namespace kestova
