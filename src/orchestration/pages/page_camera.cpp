#include "orchestration/pages/page_camera.h"

#include "kestova/js_api_handler.h"
#include "platform/runtime/codecs/base64.h"
#include "platform/ui/camera_preview.h"
#include "platform/ui/images.h"
#include "platform/ui/widgets.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace kestova {
namespace {

constexpr double kJpegQuality = 0.8;
constexpr qsizetype kLineLength = 64;

} // namespace

bool PageCamera::openCamera(const std::shared_ptr<ViewController>& inViewController) {
    const auto provider = std::dynamic_pointer_cast<WebContentProvider>(inViewController);
    if (!provider || !prepareCameraService() ||
        !loadCaptureLayerInView(provider->ruzContentView())) {
        return false;
    }
    // A frame of an earlier opening, perhaps of another flow, is not this one's.
    captureImage_.set({});
    callBackImage_.set({});
    cameraService_->startCamera();
    return true;
}

void PageCamera::closeCamera() {
    if (cameraService_) {
        cameraService_->stopCamera();
    }
}

bool PageCamera::prepareCameraService() {
    if (!cameraService_ || !cameraService_->device()) {
        cameraService_ = KestovaCameraService::initWithConfig(
            portraitVideoConfig(kSessionPreset640x480, CameraPosition::Front));
        cameraService_->setDelegate(weak_from_this());
        cameraService_->previewLayer()->setVideoGravity(Gravity::AspectFill);
    }
    return cameraService_->device() != nullptr;
}

bool PageCamera::loadCaptureLayerInView(QWidget* view) {
    QWebEngineView* content = view ? firstSubview<QWebEngineView>(view) : nullptr;
    if (!content) {
        return false;
    }
    delete preview_.data();
    content->page()->setBackgroundColor(Qt::transparent);
    preview_ = new CameraPreviewView(cameraService_->previewLayer(), view);
    preview_->setGeometry(content->geometry());
    preview_->stackUnder(content);
    preview_->show();
    QObject::connect(preview_, &QObject::destroyed,
                     [close = weakly(this, [this] { closeCamera(); })] { close(); });
    return true;
}

QImage PageCamera::takeFrame() {
    const QImage frame = captureImage_.get();
    callBackImage_.set(frame);
    return frame;
}

QString PageCamera::encodeToBase64String(const QImage& image) {
    const QByteArray text = encodeBase64(encodeJpeg(image, kJpegQuality));
    QByteArrayList lines;
    for (qsizetype start = 0; start < text.size(); start += kLineLength) {
        lines.append(text.mid(start, kLineLength));
    }
    return QString::fromLatin1(lines.join("\r\n"));
}

void PageCamera::cameraControllerCaptureOutput(const CameraFrame& frame) {
    if (!frame.image.isNull()) {
        captureImage_.set(frame.image);
    }
}

void PageCamera::cameraControllerDidLoseCamera() {
    captureImage_.set({});
}

} // namespace kestova
