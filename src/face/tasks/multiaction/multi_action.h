#pragma once

#include "core/capture/camera_service.h"
#include "engine/records/codes.h"
#include "engine_service/face/face_records.h"
#include "face/tasks/multiaction/video_writer.h"
#include "face/tasks/tips_manager.h"
#include "face/views/circular_view.h"
#include "kestova/class_registry.h"

#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestova {

/// The screen's and the camera's side of one liveness action; the engine does the judging.
///
/// An action is held by `std::shared_ptr`, and may be released on any thread. It is given its
/// movie and its camera before anything else is asked of it. Camera frames come on the camera's
/// queue, one of them possibly after `reset`; all else comes on the main thread.
class MultiAction : public std::enable_shared_from_this<MultiAction> {
public:
    using Monitor = std::function<void(const QString& name, const std::optional<QVariantMap>&)>;

    MultiAction(HXECircularView* circularView,
                std::shared_ptr<NVXLynraFaceTipsManager> withTipsManager);
    virtual ~MultiAction() = default;

    void setVideoWriter(std::shared_ptr<KSVVideoWriter> writer);
    void setCameraService(std::shared_ptr<KestovaCameraService> service);
    void setMonitor(Monitor monitor) { monitor_ = std::move(monitor); }

    virtual void frameDidUpdate(const LynraFaceState& /*state*/) {}
    /// `withExt` is the whole event.
    virtual void triggerEvent(LYEventCode /*code*/, const QString& /*withMessage*/,
                              const QVariantMap& /*withExt*/) {}
    virtual void handleFinish(const std::vector<LynraFaceFrame>& /*frames*/,
                              const QVariantMap& /*withExtInfo*/, Work /*completionHandler*/) {}
    virtual void cameraControllerCaptureOutput(const CameraFrame& /*frame*/) {}
    /// The action has ended or is replaced, and undoes what it did to screen and camera.
    virtual void reset() {}

protected:
    /// Null once the screen is gone.
    HXECircularView* circularView() const { return circularView_; }
    NVXLynraFaceTipsManager& faceTipsManager() const { return *faceTipsManager_; }
    KSVVideoWriter& videoWriter() const { return *videoWriter_; }
    const std::shared_ptr<KestovaCameraService>& cameraService() const { return cameraService_; }

    void addMonitor(const QString& name,
                    const std::optional<QVariantMap>& withParams = std::nullopt) const;

    /// How the frame was exposed, with the bias and the gains that the camera has now.
    QVariantMap extractFrameMetadata(const CameraFrame& frame) const;
    /// Appends a picture to the movie and lists it under `sequence`, as recorded or as refused.
    void record(const QImage& image, const QVariantMap& meta, const QString& sequence) const;

private:
    const QPointer<HXECircularView> circularView_;
    const std::shared_ptr<NVXLynraFaceTipsManager> faceTipsManager_;
    std::shared_ptr<KSVVideoWriter> videoWriter_;
    std::shared_ptr<KestovaCameraService> cameraService_;
    Monitor monitor_;
};

/// The actions that a configuration can name. One without a class, such as "Blink", is the
/// engine's affair alone.
using MultiActionClasses =
    ClassFamily<MultiAction, HXECircularView*, std::shared_ptr<NVXLynraFaceTipsManager>>;

QString multiActionClassName(const QString& actionName);

} // namespace kestova
