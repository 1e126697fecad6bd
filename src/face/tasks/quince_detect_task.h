#pragma once

#include "face/tasks/detect_task.h"
#include "face/views/circular_view.h"
#include "platform/runtime/literals.h"

namespace kestova {

/// The capture on the circular scan screen.
class NVXLynraQuinceDetectTask : public NVXLynraDetectTask, public HXECircularViewProtocol {
public:
    explicit NVXLynraQuinceDetectTask(const QString& taskName = u"NVXLynraQuinceDetectTask"_s)
        : NVXLynraDetectTask(taskName) {}

    void reset() override;
    void onStopScan() override { onButtonCancel(); }

protected:
    void loadDetectViewWithPipeInfo(const PipeInfo& pipeInfo) override;
    std::optional<QByteArray> generateBlob(const Frames& frames,
                                           const QVariantMap& withExtInfo) override;
    /// Leaves the processing overlay on the screen, for the upload task to take over.
    void captureComplete() override;
    void showTip(const QString& text) override;
    void showProgress(double progress) override;

private:
    bool prepareCircularView();
    void popCircularViewFail();
    void addDarkScreen();
};

} // namespace kestova
