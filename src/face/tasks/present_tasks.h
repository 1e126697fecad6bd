#pragma once

#include "face/tasks/base_task.h"
#include "platform/runtime/literals.h"

namespace kestova {

/// Makes the session's camera service and face screen, and ends once that screen is up.
class NVXLynraPresentTask : public NVXLynraBaseTask {
public:
    void invokeWithPipeInfo(const PipeInfo& pipeInfo) override;

protected:
    using NVXLynraBaseTask::NVXLynraBaseTask;

    /// Runs before the camera service is made.
    virtual void marlowPresentIfNeeded() {}
    /// Puts the camera's picture on the controller's view.
    virtual void presentViewWithController(ViewController& controller,
                                           KestovaCameraService& andCameraService) = 0;
    /// Presents `currentViewController`. False, and no completion, when it has nowhere to go.
    virtual bool presentAnimated(bool animated, Work completion) = 0;

private:
    std::shared_ptr<KestovaCameraService> openCamera() const;
    void didPresent();
};

/// Presents the circular scan screen.
class NVXLynraQuincePresentTask : public NVXLynraPresentTask {
public:
    explicit NVXLynraQuincePresentTask(const QString& taskName = u"NVXLynraQuincePresentTask"_s)
        : NVXLynraPresentTask(taskName) {}

protected:
    void presentViewWithController(ViewController& controller,
                                   KestovaCameraService& andCameraService) override;
    /// Always animates.
    bool presentAnimated(bool animated, Work completion) override;
};

/// Also enlarges the camera's picture when an action is going to scale it.
class NVXLynraFullMultiActionPresentTask : public NVXLynraQuincePresentTask {
public:
    static constexpr QLatin1StringView kClassName{"NVXLynraFullMultiActionPresentTask"};

    NVXLynraFullMultiActionPresentTask() : NVXLynraQuincePresentTask(kClassName) {}

protected:
    void presentViewWithController(ViewController& controller,
                                   KestovaCameraService& andCameraService) override;

private:
    bool hasScaleAction() const;
};

} // namespace kestova
