#pragma once

#include "core/capture/camera_service.h"
#include "kestova/view_controller.h"
#include "platform/runtime/lifetime.h"

#include <QImage>
#include <QPointer>

#include <memory>

namespace kestova {

/// The front camera behind a page, and the frames that the page takes from it.
class PageCamera : public KestovaCameraServiceDelegate,
                   public std::enable_shared_from_this<PageCamera> {
public:
    // Main thread.

    /// False when there is no camera, or when the controller shows no page. The camera also stops
    /// when that page goes. Until it delivers, there is no frame to hand out, nor one handed out.
    bool openCamera(const std::shared_ptr<ViewController>& inViewController);
    void closeCamera();

    // Any thread.

    /// Hands the latest frame out, and remembers it. Null before the first.
    QImage takeFrame();
    QImage callBackImage() const { return callBackImage_.get(); }

    /// As JPEG, in lines of 64 characters; empty for a null image.
    static QString encodeToBase64String(const QImage& image);

    void cameraControllerCaptureOutput(const CameraFrame& frame) override;
    /// Leaves no frame to hand out, as before the first: the last one is no longer what the
    /// camera sees.
    void cameraControllerDidLoseCamera() override;

private:
    bool prepareCameraService();
    bool loadCaptureLayerInView(QWidget* view);

    std::shared_ptr<KestovaCameraService> cameraService_;
    QPointer<QWidget> preview_;
    Guarded<QImage> captureImage_;
    Guarded<QImage> callBackImage_;
};

} // namespace kestova
