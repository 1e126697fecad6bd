#pragma once

#include "core/capture/camera_service.h"
#include "engine_service/blob/face_blob_manager.h"
#include "engine_service/face/face_service.h"
#include "face/tasks/base_task.h"
#include "face/tasks/fps_manager.h"
#include "face/tasks/tips_manager.h"
#include "platform/runtime/threads/timer.h"

#include <QImage>
#include <QList>

#include <memory>
#include <optional>
#include <vector>

namespace kestova {

/// One attempt at a capture: camera frames into the face engine, its state onto the screen, and its
/// result into the pipe as an upload blob. A variant supplies the screen and the blob.
///
/// Whatever interrupts an attempt pauses it for good; the user then leaves, or has the engine
/// restart the task.
class NVXLynraDetectTask : public NVXLynraBaseTask,
                           public KestovaCameraServiceDelegate,
                           public LynraServiceInstanceDelegate,
                           public NVXLynraFaceTipsManagerDelegate {
public:
    using Frames = std::vector<LynraFaceFrame>;

    void invokeWithPipeInfo(const PipeInfo& pipeInfo) override;
    void processEvent(const NVXEvent& event, const CompletionCallback& completion) override;
    void reset() override;

    /// On the camera's queue. Returns once the engine has judged the frame.
    void cameraControllerCaptureOutput(const CameraFrame& frame) override;
    /// Pauses the attempt and tells the user that there is no camera, as when none could be opened.
    /// Once the capture has its frames, the camera has done its part and a loss changes nothing.
    void cameraControllerDidLoseCamera() override;

    void frameDidUpdate(LynraServiceInstance& service, const LynraFaceState& state) override;
    void triggerEvent(LynraServiceInstance& service, const QVariantMap& event) override;
    void handleFinish(LynraServiceInstance& service, bool success, const Frames& frames,
                      const QVariantMap& extInfo) override;

    void showTips(const QString& text) override;

    /// The six-digit code that the token's digits make.
    int currentEncoder() const;

protected:
    using NVXLynraBaseTask::NVXLynraBaseTask;

    // A variant's part.

    /// Takes the screen over and, if that works, calls `startCapture`.
    virtual void loadDetectViewWithPipeInfo(const PipeInfo& pipeInfo) = 0;
    /// `frames` begins with the best one.
    virtual std::optional<QByteArray> generateBlob(const Frames& frames,
                                                   const QVariantMap& withExtInfo) = 0;
    virtual void captureComplete() = 0;
    virtual void showTip(const QString& text) = 0;
    /// From 0 to 1.
    virtual void showProgress(double progress) = 0;

    // The attempt.

    /// Brings up the camera, the timers and the light, or says why it cannot.
    void startCapture();
    /// Ends the task with the capture's blob, or shows why there is none. False in that case, and
    /// while the task is paused.
    bool finishCapture(bool success, const Frames& frames, const QVariantMap& extInfo);
    virtual void pauseTimerAndServices();
    /// Goes on in place, at the cost of a retry.
    void resumeTimerAndService();
    void exitWithResult(NVXResultType result, const Text& failReason = {},
                        const Text& retCodeSub = {}, const Text& retMessageSub = {}) override;

    bool isTaskPause() const { return isTaskPause_; }
    /// The engine has finished with success: what follows needs no camera.
    void markFramesCaptured() { hasCapturedFrames_ = true; }
    const std::shared_ptr<NVXLynraFaceTipsManager>& faceTipsManager() const { return tipsManager_; }
    /// That of this attempt, which has a key of its own.
    const FaceBlobManager& faceBlobManager() const { return faceBlobManager_.value(); }
    /// What every blob of this attempt carries beside the engine's results.
    QVariantMap blobExtInfo() const;
    /// One without a picture when the engine has collected none.
    static LynraFaceFrame bestOf(const Frames& frames);

    // In detect_task_alerts.cpp.

    /// The user wants to leave.
    void onButtonCancel();
    void popSystemError(const QString& scene);

private:
    void prepareAlgorithm(LynraServiceInstance& instance);
    /// False, with an alert, when there is no camera that gives frames.
    bool prepareCameraFaceService();
    void prepareTimers();
    void stopCameraAndTimers();
    void reportFrameRate();
    bool storeUpload(const Frames& frames, const QVariantMap& extInfo);
    void localLivenessCheckFailUpload(const Frames& frames, const QVariantMap& withExtInfo);
    /// Without a call back: the verdict that the session waits for is not this one's.
    QVariantMap sideUploadParameters(const std::optional<QByteArray>& blob) const;

    // In detect_task_alerts.cpp.
    void interrupt(NVXEventType cause);
    void popLoadAlgorithmFail();
    void popCameraInitFailed();
    void popNotice(const NVXLynraAlertConfig& config, const QString& scene);
    void adjustScreenBrightness();
    void adjustScreenBrightnessWithAnimated(double target);
    void resetScreenBrightness();

    // In detect_task_pictures.cpp.
    void startImgTimer();
    void onImgTimer();
    void handleAccumulatedFrames();

    // These two are shared with the camera's queue.
    Guarded<std::shared_ptr<LynraServiceInstance>> instance_;
    Guarded<QImage> latestImage_;

    const std::shared_ptr<NVXLynraFaceTipsManager> tipsManager_ =
        std::make_shared<NVXLynraFaceTipsManager>();
    std::optional<FaceBlobManager> faceBlobManager_;
    std::optional<NVXLynraFpsManager> fps_;
    QList<QImage> nineShootCache_;
    Timer imgMonitorTimer_;
    Timer brightnessTimer_;
    bool isTaskPause_ = false;
    /// From the engine's successful finish until the next attempt.
    bool hasCapturedFrames_ = false;
    /// From a successful capture until the reset; nothing interrupts the task then.
    bool isUploading_ = false;
};

} // namespace kestova
