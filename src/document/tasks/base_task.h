#pragma once

#include "authengine/capture_task.h"
#include "document/config/protocol_model.h"
#include "document/monitor.h"
#include "document/tasks/exit_scenes.h"
#include "document/views/screens/doc_view.h"
#include "kestova/class_registry.h"
#include "kestova/view_controller.h"
#include "platform/runtime/threads/timer.h"
#include "platform/ui/screen/alert_queue.h"

#include <memory>
#include <optional>

namespace kestova {

class LynraDocService;

/// What every document task has: a copy of the pipe information, so that its writes reach only the
/// tasks after it, and the ways to end. A task may run several times. Main thread, unless it says
/// otherwise.
class OstraKDocBaseTask : public CaptureTask {
public:
    /// The retry count of a page's first upload.
    static constexpr qint64 kFirstAttempt = 1;

    /// An override calls this first.
    void invokeWithPipeInfo(const PipeInfo& pipeInfo) override;
    /// Answers the quit event once nothing of the flow is left on the screen, and ignores the rest.
    void processEvent(const NVXEvent& event, const CompletionCallback& completion) override;
    /// Also takes this run's alerts away, shown or waiting.
    void reset() override;
    PipeInfo pipeInfo() const override { return pipeInfo_; }

    /// The task at which every retry and every further page starts.
    void setRestartIndex(qint64 index) { restartIndex_ = index; }

    /// The parameters of an upload command. Only with `needCallback` does a verdict come back.
    static QVariantMap generateUploadData(const std::optional<QByteArray>& blob,
                                          const std::optional<QByteArray>& signKey,
                                          bool needCallback);

protected:
    OstraKDocBaseTask() : CaptureTask(QString()) {}

    // What the pipe holds. A missing model is an empty one.

    SharedDictionary& pipe() const { return *pipeInfo_; }
    const OstraKDocProtocolModel& protocolModel() const { return *protocolModel_; }
    const KSVPortocolIoscfg& ioscfg() const { return protocolModel_->ioscfg; }
    const OstraKDocLocalLogicDataModel& logicDataModel() const { return *logicDataModel_; }
    const KSVCfgColl& coll() const { return logicDataModel_->currentModule.coll; }
    qint64 currentRetryCnt() const { return currentRetryCnt_; }

    std::shared_ptr<ViewController> currentViewController() const;

    /// Null when there is none, or when it is no `View`.
    template <class View = OstraKSVDocView>
    View* captureView() const {
        return dynamic_cast<View*>(documentWidget());
    }
    void showState(CaptureState state) const;

    /// Does nothing without a camera.
    void showFlash(bool on) const;
    /// Where the camera's picture lies on its frames, in pixels; empty when it fills them, and
    /// without a camera.
    QRect cameraPicture() const;

    /// Unless the task has been reset or is closing the flow by then.
    void after(Timer::Duration delay, Work work);

    /// On the flow's screen; without one nothing is shown. Alerts show one at a time, in the order
    /// in which they came. An alert that another has come behind only makes way for it: the later
    /// one tells what has happened since, so its answer is the one that counts; `overtaken` hears
    /// of such an answer.
    void addAlertView(Alert alert, AlertChoice overtaken = {});
    /// Before the flow has a screen. If the host cannot show it, its first button is taken.
    void addHostAlertView(Alert alert);
    /// The camera has gone: tells the user so, and ends as with a camera that cannot be used.
    void popCameraLost();

    // The ways to end.

    virtual void exitWithResult(NVXTaskContext outcome);
    void exitWithSuccess();
    void exitWithFailure(const DocExitScene& scene, std::optional<QString> failReason);
    /// The same, as the user's own choice.
    void handleExitActionWithScene(const DocExitScene& scene);

    /// Switches the camera off and takes the flow's screen away. `then` runs on the main thread.
    void closeFlow(bool animated, Work then);
    /// The same, for a task that goes on to end: `end` is dropped if the host quits meanwhile.
    void dismissFlow(Work end);

    /// Goes back to the restart index, and hands the retry count on.
    void handleRestartAction();
    /// The same, as a further attempt.
    void retryPage();
    bool hasNextPage() const;
    /// Only with `hasNextPage`.
    const KSVAlgoCfgModules& getNextModule() const;
    void processNextPage();

    // Uploads.

    /// An absent value removes that of an earlier page or attempt.
    void storeBlob(const std::optional<QByteArray>& blob, const std::optional<QByteArray>& key);
    /// Sends the pictures that `service` holds, if any, and empties it. Nothing is awaited.
    void uploadMonitor(LynraDocService& service) const;

    // Monitor records.

    /// What the records of a page without a number call it: it differs from record to record.
    enum class MissingPage { Unknown = -1, First = 1 };
    enum class AlertSide { Left = 0, Right = 1 };

    void record(const QString& name, const QVariantMap& params) const;
    /// Adds "pageNumber".
    void recordForPage(const QString& name, QVariantMap params = {},
                       MissingPage missing = MissingPage::Unknown) const;
    void recordClick(const QString& onPage, const QString& item, MissingPage missing) const;
    void recordAlert(const QString& reason, MissingPage missing) const;
    void recordChoice(const QString& reason, AlertSide side, MissingPage missing) const;

private:
    QWidget* documentWidget() const;
    void setRetryTimes(qint64 times) const;

    PipeInfo pipeInfo_ = std::make_shared<SharedDictionary>();
    std::shared_ptr<const OstraKDocProtocolModel> protocolModel_;
    std::shared_ptr<OstraKDocLocalLogicDataModel> logicDataModel_;
    qint64 currentRetryCnt_ = 0;
    qint64 restartIndex_ = 0;
    AlertSequence alerts_;
};

using DocTaskClasses = ClassFamily<OstraKDocBaseTask>;

} // namespace kestova
