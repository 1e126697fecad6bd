#pragma once

#include "document/tasks/scan_detect_task.h"

#include <QImage>

namespace kestova {

/// The scan that follows the card wherever it is held, and tells the user how to hold it better.
class OstraKDocFancyDetectTask : public OstraKDocScanDetectTask {
public:
    void invokeWithPipeInfo(const PipeInfo& pipeInfo) override;
    void reset() override;

protected:
    void stateUpdate(const LynraDocState& state) override;
    QVariantMap dealAlgorithmConfig(const KSVScanAlgorithm& algorithm) override;
    void dealTaskEndEvent(const QImage& image, const KSVScanAlgorithm& algorithm) override;
    void hanldleScanTaskComplete() override;

private:
    OstraKSVFancyScanViewProtocol* fancyCaptureView() const;
    void prepareTimer();
    void realUpdateMessageCode() const;

    /// The picture of this run's last "docimage" sub-task.
    QImage showImage_;
    LYDocMessage lastMsgCode_ = LYDocMessage::NoDocument;
    Timer tipsTimer_;
};

} // namespace kestova
