#pragma once

#include "authengine/task.h"
#include "core/capture/camera_service.h"
#include "kestova/alert.h"
#include "kestova/view_controller.h"
#include "platform/runtime/lifetime.h"
#include "platform/runtime/threads/work.h"

#include <atomic>
#include <memory>

namespace kestova {

/// "The user left": the fail reason of every end that a button brings about.
inline constexpr QStringView kUserExitReason{u"用户主动退出"};

/// What the tasks of every capture flow have: the host's screen, the camera, and callbacks that end
/// with their run. A task is held by `std::shared_ptr`, and its pipe information is never null.
/// Main thread, unless it says otherwise.
class CaptureTask : public IBioAuthTask, public std::enable_shared_from_this<CaptureTask> {
public:
    /// Also drops the run's callbacks, and closes its alert on the host.
    void reset() override;

protected:
    using IBioAuthTask::IBioAuthTask;

    /// A missing value, or one of another type, reads as a default `T`.
    template <class T>
    T pipeInfoObjectForKey(const QString& key) const {
        return pipeInfo()->get<T>(key).value_or(T());
    }
    template <class T>
    std::shared_ptr<T> pipeObject(const QString& key) const {
        return pipeInfoObjectForKey<std::shared_ptr<T>>(key);
    }

    /// Null when the host gave none, or has let go of it.
    std::shared_ptr<ViewController> parentViewController() const;
    /// For the time before the flow has a screen. False when the host cannot show it.
    bool presentAlertOnHost(Alert alert);

    // Without a camera the first is null, and the others do nothing.

    std::shared_ptr<KestovaCameraService> cameraService() const;
    void startCamera() const;
    void stopCamera() const;

    /// Wraps `callback`, for any thread, so that it does nothing after `dropCallbacks` or once the
    /// task is gone. It may therefore capture `this`.
    template <class Callback>
    auto whileRunning(Callback callback) {
        return weakly(this,
                      [this, run = run_.load(), callback = std::move(callback)](auto&&... args) {
                          if (run == run_) {
                              callback(std::forward<decltype(args)>(args)...);
                          }
                      });
    }
    void dropCallbacks() { ++run_; }

    /// This task as one of its delegate interfaces.
    template <class Delegate>
    std::weak_ptr<Delegate> asDelegate() {
        return std::dynamic_pointer_cast<Delegate>(shared_from_this());
    }

    /// Work that answers an event, whether or not it came with a completion.
    static Work answering(const CompletionCallback& completion);

private:
    std::atomic<quint64> run_ = 0;
    bool hasAlertOnHost_ = false;
};

} // namespace kestova
