#pragma once

#include "document/monitor_manager.h"
#include "document/tasks/base_task.h"
#include "engine_service/document/doc_service.h"

#include <atomic>
#include <memory>
#include <vector>

namespace kestova {

/// Feeds the camera's frames to the engine until each sub-task of the page has its picture, and
/// leaves their blob in the pipe. Every run has an engine of its own.
class OstraKDocScanDetectTask : public OstraKDocBaseTask,
                                public KestovaCameraServiceDelegate,
                                public LynraDocDelegate {
public:
    void invokeWithPipeInfo(const PipeInfo& pipeInfo) override;
    void processEvent(const NVXEvent& event, const CompletionCallback& completion) override;
    /// Also switches the camera off and releases the engine.
    void reset() override;

    // These three run on the camera's queue; the last two wait for the main thread.

    void cameraControllerCaptureOutput(const CameraFrame& frame) override;
    /// Ends the scan as with a camera that cannot be used, once the user has read of it.
    void cameraControllerDidLoseCamera() override;
    void onUpdate(const LynraDocAttr& attr, const LynraDocState& state) override;
    void onFinish(qint64 result, const LynraDocFrame& frame) override;

    void onTriggerEvent(const QVariantMap& event) override;

protected:
    /// The pause before a sub-task, in which the user sees that the last one succeeded.
    static constexpr Timer::Duration kSubTaskGap{200};

    // What the capture modes do differently. All on the main thread.

    virtual void stateUpdate(const LynraDocState& state) = 0;
    virtual void processScanTaskWithAlgorithmConfig(const KSVScanAlgorithm& algorithm);
    /// The engine's parameters; here those of the edge scan.
    virtual QVariantMap dealAlgorithmConfig(const KSVScanAlgorithm& algorithm);
    virtual void dealTaskEndEvent(const QImage& image, const KSVScanAlgorithm& algorithm);
    virtual void hanldleScanTaskComplete();
    virtual void handleQuit();
    /// Once the camera is lost: stops the scan and tells the user, who can then only leave.
    virtual void handleCameraLoss();

    const std::vector<KSVScanAlgorithm>& scanTask() const;
    qint64 currentTaskIndex() const { return currentTaskIndex_; }
    bool isLastScanTask() const;
    /// Does nothing while the user is being asked whether to quit.
    void startScanTask(qint64 index);
    /// Starts the next sub-task, or completes the page after the last.
    void continueScan();
    /// The torch keeps this setting across a pause.
    void useTorch(bool on);

    void recordScanTaskEnd(const KSVScanAlgorithm& algorithm) const;

    /// The view's corners, as the engine takes them.
    QVariantList frameCorners() const;

private:
    void startEngine();
    void handleEngineStart(const std::shared_ptr<LynraDocService>& service);
    LynraUploadConfig uploadConfig() const;
    void reportOnMain(const Work& report) const;
    void pauseTask() const;
    void resumeTask() const;
    void quit();
    void popSystemError();

    /// Null until the engine has started, and after the reset.
    Guarded<std::shared_ptr<LynraDocService>> lynraService_;
    /// Made with the first engine and kept across restarts; it also takes the frames of a restart
    /// that come before the new engine.
    Guarded<std::shared_ptr<OstraKDocMonitorManager>> monitorManager_;
    std::atomic<bool> isComplete_ = false;
    /// From the user's request to quit until the next run.
    std::atomic<bool> isPause_ = false;
    qint64 currentTaskIndex_ = 0;
    bool usesTorch_ = false;
};

} // namespace kestova
