#pragma once

#include "core/capture/camera_service.h"
#include "kestova/view_controller.h"
#include "platform/runtime/lifetime.h"

#include <QImage>
#include <QPointer>

#include <memory>

namespace kestova {

/// The front camera behind a page, and the frames that the page takes from it.
class PageCamera : public std::enable_shared_from_this<PageCamera> {
public:
    // Main thread.

    /// False when there is no camera, or when the controller shows no page. The camera also stops
    /// when that page goes. Until it delivers, there is no frame to hand out, nor one handed out:
    /// a frame of an earlier opening, still on its way, never becomes one.
    bool openCamera(const std::shared_ptr<ViewController>& inViewController);
    void closeCamera();
    /// Null before the first opening.
    const std::shared_ptr<KestovaCameraService>& cameraService() const { return cameraService_; }

    // Any thread.

    /// Hands the latest frame out, and remembers it. Null before the first.
    QImage takeFrame();
    QImage callBackImage() const { return callBackImage_.get(); }

    /// As JPEG, in lines of 64 characters; empty for a null image.
    static QString encodeToBase64String(const QImage& image);

private:
    class Opening;

    struct LatestFrame {
        /// Counts the openings; a frame counts only for the one that asked for it.
        quint64 opening = 0;
        QImage image;
    };

    bool prepareCameraService();
    bool loadCaptureLayerInView(QWidget* view);
    void keepFrame(quint64 opening, const QImage& image);

    std::shared_ptr<KestovaCameraService> cameraService_;
    /// The delegate of the camera for the current opening.
    std::shared_ptr<Opening> opening_;
    QPointer<QWidget> preview_;
    Guarded<LatestFrame> captureImage_;
    Guarded<QImage> callBackImage_;
};

} // namespace kestova
