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

/// Hands the frames of one opening to the page camera. A lost camera leaves no frame to hand out,
/// as before the first: the last one is no longer what the camera sees.
class PageCamera::Opening : public KestovaCameraServiceDelegate {
public:
    Opening(std::weak_ptr<PageCamera> camera, quint64 number)
        : camera_(std::move(camera)), number_(number) {}

    void cameraControllerCaptureOutput(const CameraFrame& frame) override {
        if (const auto camera = camera_.lock(); camera && !frame.image.isNull()) {
            camera->keepFrame(number_, frame.image);
        }
    }

    void cameraControllerDidLoseCamera() override {
        if (const auto camera = camera_.lock()) {
            camera->keepFrame(number_, {});
        }
    }

private:
    const std::weak_ptr<PageCamera> camera_;
    const quint64 number_;
};

bool PageCamera::openCamera(const std::shared_ptr<ViewController>& inViewController) {
    const auto provider = std::dynamic_pointer_cast<WebContentProvider>(inViewController);
    if (!provider || !prepareCameraService() ||
        !loadCaptureLayerInView(provider->ruzContentView())) {
        return false;
    }
    // A frame of an earlier opening, perhaps of another flow, is not this one's.
    const quint64 opening = captureImage_.with([](LatestFrame& latest) {
        latest = {.opening = latest.opening + 1, .image = {}};
        return latest.opening;
    });
    callBackImage_.set({});
    opening_ = std::make_shared<Opening>(weak_from_this(), opening);
    cameraService_->setDelegate(opening_);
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
    const QImage frame = captureImage_.get().image;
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

void PageCamera::keepFrame(quint64 opening, const QImage& image) {
    captureImage_.with([&](LatestFrame& latest) {
        if (latest.opening == opening) {
            latest.image = image;
        }
    });
}

} // namespace kestova
