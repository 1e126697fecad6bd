#pragma once

#include "face/tasks/multiaction/multi_action.h"
#include "face/tasks/multiaction/video_writer.h"
#include "face/tasks/quince_detect_task.h"

#include <memory>
#include <optional>

namespace kestova {

/// The capture with a sequence of liveness actions. It runs the screen's side of each action that
/// the engine announces, and adds their movie and its metadata to the blob.
class NVXLynraFullMultiActionDetectTask : public NVXLynraQuinceDetectTask {
public:
    static constexpr QLatin1StringView kClassName{"NVXLynraFullMultiActionDetectTask"};

    NVXLynraFullMultiActionDetectTask() : NVXLynraQuinceDetectTask(kClassName) {}

    void invokeWithPipeInfo(const PipeInfo& pipeInfo) override;
    void reset() override;

    void cameraControllerCaptureOutput(const CameraFrame& frame) override;
    void frameDidUpdate(LynraServiceInstance& service, const LynraFaceState& state) override;
    void triggerEvent(LynraServiceInstance& service, const QVariantMap& event) override;
    /// A success goes on through the finish action, the movie's close and the blob. The user can
    /// still be interrupted meanwhile, and each step then does nothing.
    void handleFinish(LynraServiceInstance& service, bool success, const Frames& frames,
                      const QVariantMap& extInfo) override;

protected:
    std::optional<QByteArray> generateBlob(const Frames& frames,
                                           const QVariantMap& withExtInfo) override;
    void pauseTimerAndServices() override;

private:
    void addLivenessCombinationInfo();
    QString getActionName(int index) const;
    void createAcionByIndex(int index);
    void makeCurrent(const std::shared_ptr<MultiAction>& action);
    void endCurrentAction();

    void videoInit();
    void discardMovie();
    void clearWorkingDir();
    void writeFrameMetadataToFile(const QVariantMap& extInfo) const;
    void closeMovie(const Frames& frames, const QVariantMap& extInfo);
    void didBuildBlob(std::optional<QByteArray> blob, const Frames& frames,
                      const QVariantMap& extInfo);

    /// Shared with the camera's queue.
    Guarded<std::shared_ptr<MultiAction>> currentAction_;
    std::shared_ptr<KSVVideoWriter> videoWriter_;
    std::optional<QString> baseWorkingUrl_;
    QString tundraVideoUrl_;
    QString extInfoUrl_;
    std::optional<QByteArray> blobContent_;
};

} // namespace kestova
