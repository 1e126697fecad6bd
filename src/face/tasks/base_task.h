#pragma once

#include "authengine/capture_task.h"
#include "core/log/log_monitor.h"
#include "face/config/remote_config.h"
#include "kestova/alert.h"
#include "kestova/navigation_controller.h"
#include "platform/runtime/lifetime.h"
#include "platform/ui/screen/alert_queue.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace kestova {

class HXECircularView;

/// What the face tasks share: the pipe's contents, the ways to end and to retry, and the alerts.
///
/// A task may be released on any thread. A reset keeps what it has taken from the pipe: the quit
/// event that follows needs it.
class NVXLynraBaseTask : public CaptureTask {
public:
    /// Overrides call this first.
    void invokeWithPipeInfo(const PipeInfo& pipeInfo) override;
    /// Answers the quit event, once the camera and the face screen are gone.
    void processEvent(const NVXEvent& event, const CompletionCallback& completion) override;
    /// Any thread. Never null.
    PipeInfo pipeInfo() const override { return pipeInfo_.get(); }

protected:
    using Text = std::optional<QString>;

    using CaptureTask::CaptureTask;

    // As they were when the task was invoked.
    const NVXLynraRemoteConfig& ruxConfig() const { return *ruxConfig_; }
    const NVXLynraTips& faceTips() const { return ruxConfig_->faceTips; }
    const Text& ruxToken() const { return ruxToken_; }
    const Text& pubkey() const { return pubkey_; }
    bool isLoginMode() const { return isLoginMode_; }
    qint64 currentRetryCnt() const { return currentRetryCnt_; }
    bool hasRetriesLeft() const { return currentRetryCnt_ < ruxConfig_->coll.retry; }

    // Each is null before it exists and after it has gone.
    std::shared_ptr<NavigationController> currentViewController() const;
    HXECircularView* circularView() const;
    QWidget* currentView() const { return currentView_; }

    void setCurrentViewController(std::weak_ptr<NavigationController> controller);
    /// Also for the tasks that follow.
    void setCurrentView(QWidget* view);

    // Ending.

    /// Only the first exit of a run counts.
    virtual void exitWithResult(NVXResultType result, const Text& failReason = {},
                                const Text& retCodeSub = {}, const Text& retMessageSub = {});
    /// For a task that needs the host's screen and has none.
    void exitWithoutHost();

    void handleExitActionWithScene(const QString& scene, const QString& buttonTitle,
                                   qint64 exitReason, const Work& extAction = {});
    /// Has the engine run the detect task again. `extAction` follows on a background thread.
    void handleRetryActionWithScene(const QString& scene, const QString& buttonTitle,
                                    Work extAction = {});
    /// Costs a retry, but restarts nothing.
    void handleContinueActionWithScene(const QString& scene, const QString& buttonTitle,
                                       const Work& extaction = {});
    void countRetry();

    // Alerts.

    AlertButton exitButton(const QString& scene, const QString& title, qint64 exitReason);
    /// On the face screen, in turn with this task's other alerts (an `AlertSequence`); without a
    /// face screen nothing is shown. The second button needs both a title and an action.
    /// `overtaken` hears of a press whose action a later alert has taken the place of.
    void displayAlertViewWithTitle(const QString& title, const QString& message, AlertButton first,
                                   AlertButton second = {}, AlertChoice overtaken = {});
    /// Writes the "alertChoose" record of a press whose action a later alert has taken the place
    /// of, as the action would have: `choices` are what each button's record names.
    AlertChoice recordingChoice(const QString& scene, QStringList choices);
    /// The left button leaves, and the right one retries.
    void popRetryQuestion(const NVXLynraAlertConfig& config, const QString& scene);
    void popRetryLimit(const QString& scene);
    /// For the tasks that run before the face screen exists. Ends the task if it cannot be shown.
    void displayAlertOnHost(Alert alert);

    /// Takes the face screen away with this task's alerts, shown or waiting, and forgets it. The
    /// completion always runs.
    void dismissViewControllerAnimated(bool animated, Work completion = {});

    // The engine and the monitor.

    void startGlobalTimeout() const { operateGlobalTimer(GlobalTimerOperation::Start); }
    void stopGlobalTimeout() const { operateGlobalTimer(GlobalTimerOperation::Stop); }
    /// What the engine's caller needs to upload `content`, which `wrappedKey` opens.
    QVariantMap uploadParameters(const QByteArray& wrappedKey, const QByteArray& content,
                                 bool needCallBack) const;
    /// Sends the monitor pictures that the detect task has packed, if there are any.
    void uploadMonitor() const;

    void addMonitorBy(const QString& name,
                      const std::optional<QVariantMap>& byParam = std::nullopt) const;
    void addAlertAppearMonitor(const QString& reason) const;
    void addAlertChooseMonitor(const QString& reason, const QString& choice) const;

private:
    void operateGlobalTimer(GlobalTimerOperation operation) const;

    Guarded<PipeInfo> pipeInfo_{std::make_shared<SharedDictionary>()};
    std::weak_ptr<NavigationController> currentViewController_;
    QPointer<QWidget> currentView_;
    std::shared_ptr<const NVXLynraRemoteConfig> ruxConfig_;
    Text ruxToken_;
    Text pubkey_;
    qint64 currentRetryCnt_ = 0;
    bool isLoginMode_ = false;
    std::shared_ptr<KestovaLogMonitor> monitor_;
    /// Not withdrawn by a reset: an alert that overtakes a restart decides how the next run goes.
    AlertSequence alerts_;
};

} // namespace kestova
