#include "face/views/camera_window.h"

#include "platform/ui/drawing.h"

#include <QPainter>
#include <QPainterPath>

namespace kestova {

FaceCameraWindow::FaceCameraWindow(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FaceCameraWindow::setPreview(std::shared_ptr<CameraPreview> preview) {
    preview_ = std::move(preview);
    if (preview_) {
        preview_->addViewer(this);
    }
}

void FaceCameraWindow::setGuideImage(const QImage& image) {
    guideImage_ = image;
    setGuideImageHidden(false);
}

void FaceCameraWindow::setGuideImageHidden(bool hidden) {
    isGuideImageHidden_ = hidden;
    update();
}

void FaceCameraWindow::setZoom(double zoom) {
    zoom_ = zoom;
    update();
}

void FaceCameraWindow::paintEvent(QPaintEvent*) {
    const QRectF bounds = rect();
    const QRectF picture = centeredRect(bounds.size() * zoom_, bounds.center());
    QPainterPath circle;
    circle.addEllipse(bounds);

    QPainter painter(this);
    if (showsGuideImage()) {
        fillWithImage(painter, circle, guideImage_,
                      placedRect(guideImage_.size(), picture, Gravity::AspectFill));
    } else if (preview_) {
        preview_->paint(painter, picture, circle);
    }
}

} // namespace kestova
