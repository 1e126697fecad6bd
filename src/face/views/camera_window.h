#pragma once

#include "platform/ui/camera_preview.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace kestova {

/// The round window onto the camera. As a widget of its own, it is all that a new frame repaints.
class FaceCameraWindow : public QWidget {
public:
    explicit FaceCameraWindow(QWidget* parent);

    void setPreview(std::shared_ptr<CameraPreview> preview);

    /// Covers the camera's picture; a null one uncovers it.
    void setGuideImage(const QImage& image);
    void setGuideImageHidden(bool hidden);
    bool showsGuideImage() const { return !guideImage_.isNull() && !isGuideImageHidden_; }

    /// Enlarges the picture about its centre. The window keeps its size.
    void setZoom(double zoom);
    double zoom() const { return zoom_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<CameraPreview> preview_;
    QImage guideImage_;
    bool isGuideImageHidden_ = false;
    double zoom_ = 1;
};

} // namespace kestova
