#pragma once

#include "face/tasks/multiaction/multi_action.h"
#include "platform/runtime/lifetime.h"

#include <QColor>

#include <atomic>
#include <optional>

namespace kestova {

/// The colour flash. It lights the face with each colour that the engine names and records a frame
/// for it, with the camera locked so that it does not even the colours out.
class GlimraAction : public MultiAction {
public:
    static constexpr QLatin1StringView kName{"Glimra"};

    using MultiAction::MultiAction;

    void triggerEvent(LYEventCode code, const QString& withMessage,
                      const QVariantMap& withExt) override;
    void cameraControllerCaptureOutput(const CameraFrame& frame) override;
    void reset() override;

private:
    void flash(const QString& color);
    void endFlash();
    void paintScreen(const QColor& color);
    void lockCamera();
    void unlockCamera();

    std::atomic<bool> needAddFrame_ = false;
    /// That of a flash's first frame, which holds for all: the camera is locked.
    Guarded<std::optional<QVariantMap>> meta_;
    /// Of the camera's queue alone.
    int currentFrameCount_ = 0;
};

} // namespace kestova
