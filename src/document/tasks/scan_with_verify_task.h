#pragma once

#include "document/tasks/scan_detect_task.h"

#include <QImage>

#include <map>

namespace kestova {

class KSVScanWithConfirmCameraView;

/// The scan that lights each edge of the frame when the card's lies on it, and has the user
/// confirm the pictures of the sub-tasks that ask for it.
class KDocScanWithVerifyDetectTask : public OstraKDocScanDetectTask,
                                     public IKSVScanConfirmDelegate {
public:
    void invokeWithPipeInfo(const PipeInfo& pipeInfo) override;
    void reset() override;

    // Only the first choice on a confirm page counts.

    void okButtonClicked() override;
    void cancelButtonClicked() override;

protected:
    void stateUpdate(const LynraDocState& state) override;
    void processScanTaskWithAlgorithmConfig(const KSVScanAlgorithm& algorithm) override;
    void dealTaskEndEvent(const QImage& image, const KSVScanAlgorithm& algorithm) override;
    void handleQuit() override;
    /// Waits while a picture is on the confirm page: it needs no camera, and the user may still
    /// submit it, where it is the page's last.
    void handleCameraLoss() override;

private:
    /// The frames of the running sub-task, and those among them in which each part was found.
    struct FrameCounts {
        qint64 total = 0;
        qint64 left = 0;
        qint64 right = 0;
        qint64 top = 0;
        qint64 bottom = 0;
        qint64 face = 0;
    };

    struct Picture {
        QImage image;
        /// The sub-task that captured it.
        qint64 taskIndex = 0;
    };

    KSVScanWithConfirmCameraView* confirmCameraView() const;
    void recordFrameCounts(const KSVScanAlgorithm& algorithm) const;
    void showConfirmPage(const Picture& picture);

    FrameCounts counts_;
    /// The latest of each sub-type.
    std::map<QString, Picture> imgs_;
    /// Where a rejection of the picture on the confirm page goes back to.
    qint64 rescanIndex_ = 0;
    bool isShowingConfirmPage_ = false;
    bool isAwaitingChoice_ = false;
    /// The camera went while the confirm page awaited a choice.
    bool isCameraLost_ = false;
};

} // namespace kestova
